// SPDX-License-Identifier: MIT
#include "music/player.h"

#include <algorithm>

#include "base/dos_calls.h"
#include "music/card_output.h"
#include "music/card_select.h"
#include "music/module_image.h"
#include "music/pitch.h"
#include "music/processor_timing.h"
#include "music/sequencer.h"

namespace music {

namespace {

constexpr size_t kReadChunk = 32768;
constexpr uint8_t kStartTempo = 125;  // stands in for a header tempo of 0

}  // namespace

void start_music(Program& p, std::string_view file_name) {
  if (!p.frame.music_wanted) return;
  player_init(p);
  player_load(p, file_name);
  player_start(p);
  p.music.music_playing = 1;
}

void stop_music(Program& p) {
  if (!p.frame.music_wanted) return;
  player_stop(p);
  player_shutdown(p);
  p.music.music_playing = 0;
}

void player_init(Program& p) {
  time_processor(p);
  build_note_table(p.music.note_table);
  select_card(p);
  const CardOutput& out = card_output(p);
  if (p.music.player.card != kCardNone && out.arm) out.arm(p);
}

void player_load(Program& p, std::string_view file_name) {
  ModuleImage& im = p.music.player.module;
  im = ModuleImage{};
  im.base = kModuleBase;
  im.capacity = kModuleCapacity;
  const uint16_t handle = frame::dos::open(p.m, file_name, 0);
  if (handle == frame::dos::kFailed) return;
  im.present = true;
  // Reads of 32 KB, each stored behind the last, until one brings nothing (a
  // failed read ends the file there too). The last reads are cut to the room
  // left; a byte beyond it means the file does not fit.
  bool too_large = false;
  for (;;) {
    const uint32_t room = im.capacity - im.size;
    if (room == 0) {
      uint8_t beyond;
      too_large = frame::dos::read(p.m, handle, &beyond, 1) != 0;
      break;
    }
    uint8_t* at = p.m.mem.ram() + im.base + im.size;
    const size_t got = frame::dos::read(p.m, handle, at, std::min<size_t>(kReadChunk, room));
    if (got == 0) break;
    im.size += uint32_t(got);
  }
  frame::dos::close(p.m, handle);
  if (too_large) {  // more than the player's memory holds: no music
    im.present = false;
    im.size = 0;
    return;
  }
  const CardOutput& out = card_output(p);
  if (out.prepare_samples) out.prepare_samples(p);
}

void player_start(Program& p) {
  PlayerState& s = p.music.player;
  if (!s.module.present) return;
  s.global_volume = image_u8(p, s3m_header::kGlobalVolume);
  s.requested_global_volume = s.global_volume;
  s.speed = image_u8(p, s3m_header::kInitialSpeed);
  const uint8_t tempo = image_u8(p, s3m_header::kInitialTempo);
  s.tempo = tempo != 0 ? tempo : kStartTempo;
  s.master_volume = image_u8(p, s3m_header::kMasterVolume);
  compute_tick_length(s);
  s.frame_clock = 0;
  s.tick_frame = 0;
  const CardOutput& out = card_output(p);
  if (out.start_timer) out.start_timer(p);
  init_voices(p);
  if (out.prime) out.prime(p);
  player_service(p);
  if (s.card != kCardNone) s.playing = 1;  // last: the interrupt routine may run from here on
}

void player_stop(Program& p) {
  p.music.player.playing = 0;  // first: the interrupt routine leaves the state alone
  const CardOutput& out = card_output(p);
  if (out.stop) out.stop(p);
}

void player_shutdown(Program& p) {
  const CardOutput& out = card_output(p);
  if (out.shutdown) out.shutdown(p);
}

}  // namespace music
