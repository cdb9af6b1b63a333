// SPDX-License-Identifier: MIT
#include "music/gus_output.h"

#include <algorithm>

#include "music/gus_regs.h"
#include "music/module_image.h"
#include "music/player.h"
#include "music/sb_output.h"
#include "music/sb_tables.h"
#include "music/timer_irq.h"

namespace music {

namespace {

void update_voice(Program& p, uint8_t n) {
  VoiceState& v = p.music.voices[n];
  if (v.setting & kSettingMuted) return;
  if (v.position == kVoiceOff) {
    gus_fade_out(p, n);
    v.gus_volume = 0;
    return;
  }
  const bool starts = v.row_flags & kNoteStarts;
  const bool portamento = v.row_flags & kTonePortamento;
  if (starts && !portamento) gus_fade_out(p, n);
  const uint8_t volume = uint8_t(std::min(v.volume >> 8, 64));
  gus_set_volume(p, n, volume);
  gus_set_pan(p, n, v.pan);
  gus_set_frequency(p, n, v.frequency);
  if (!starts) return;

  v.row_flags = uint8_t(v.row_flags & ~kNoteStarts);
  gus_set_mode(p, n, v.sample_flags & 1);
  const uint32_t s = v.sample;
  const uint32_t start = s + ((v.row_flags & kStartAtPosition) ? v.position : 0);
  // A sample of no bytes has its end at its first byte, not before it.
  const uint32_t end = s + (v.end ? v.end - 1 : 0);
  const uint32_t from_end = v.end - v.loop_length;
  const uint32_t loop_start = from_end == 0 ? s : s + from_end - 1;
  if (portamento) return;  // the voice goes on from where it is
  gus_set_addresses(p, n, start, loop_start, end);
  gus_start_voice(p, n, volume);
  v.gus_volume = volume;
}

void arm(Program& p) {
  clear_output(p);
  install_timer_isr(p);
}

void start_timer(Program& p) {
  timer_start(p, p.music.player.tempo);
}

void prime(Program& p) {
  build_output_table(p);
  clear_output(p);
}

void shutdown(Program& p) {
  remove_timer_isr(p);
  player_stop(p);
  timer_restore(p);
}

}  // namespace

void gus_prepare_samples(Program& p) {
  namespace ins = s3m_instrument;
  uint32_t address = 0;
  const uint16_t count = instrument_count(p);
  for (uint32_t n = 1; n <= count; ++n) {
    const uint32_t h = instrument_header(p, n);
    if (h == 0 || image_u8(p, h + ins::kType) != 1) continue;
    const uint32_t data = uint32_t(image_u16(p, h + ins::kSamplePointer)) << 4;
    // Only the bytes inside the file exist: a longer length is cut to them.
    const uint32_t size = p.music.player.module.size;
    // A sample pointer of 0 names no sample (it would be the module's own
    // header): nothing is converted or uploaded, and the voice plays nothing.
    const uint32_t in_file = data != 0 && data < size ? size - data : 0;
    const uint32_t length = std::min(image_u32(p, h + ins::kLength), in_file);
    // The header then says what the card holds, so a voice ends where its sample does.
    image_put_u32(p, h + ins::kLength, length);
    image_put_u32(p, h + ins::kGusAddress, address);
    uint8_t* bytes = p.m.mem.ram() + p.music.player.module.base + data;
    for (uint32_t i = 0; i < length; ++i) bytes[i] = uint8_t(bytes[i] - 128);
    gus_upload(p, bytes, length, address);
    address += length;
  }
}

void gus_update(Program& p) {
  const uint8_t n = std::min<uint8_t>(p.music.player.voice_count, kVoices);
  for (uint8_t v = 0; v < n; ++v) update_voice(p, v);
}

void gus_stop_voices(Program& p) {
  clear_output(p);
  const uint8_t n = std::clamp<uint8_t>(p.music.player.voice_count, 1, kVoices);
  for (uint8_t v = 0; v < n; ++v) gus_stop_voice(p, v);
}

const CardOutput kGusOutput{
    .arm = arm,
    .prepare_samples = gus_prepare_samples,
    .start_timer = start_timer,
    .prime = prime,
    .frames_per_call = nullptr,
    .mix = nullptr,
    .finish_call = gus_update,
    .tempo_changed = start_timer,
    .global_volume_changed = build_output_table,
    .stop = gus_stop_voices,
    .shutdown = shutdown,
};

}  // namespace music
