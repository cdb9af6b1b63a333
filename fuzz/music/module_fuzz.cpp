// SPDX-License-Identifier: MIT
// Arbitrary bytes as a module: load, start and run a few thousand ticks, mono
// and stereo. Every sounding voice must play bytes inside the file.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/program.h"
#include "data/issue_data.h"
#include "music/module_image.h"
#include "music/player.h"
#include "pc/machine.h"

namespace {

constexpr int kTicks = 3000;

void play(const uint8_t* data, size_t size, bool stereo) {
  static pc::Machine machine;  // 1 MB of memory: made once, the image is rewritten each run
  static const data::IssueData issue;
  auto p = std::make_unique<Program>(machine, issue);
  p->frame.music_wanted = 1;
  music::player_init(*p);
  p->music.player.stereo = stereo ? 1 : 0;
  music::load_module_bytes(*p, data, size);
  music::player_start(*p);
  for (int t = 0; t < kTicks; ++t) {
    music::player_service(*p);
    const music::PlayerState& s = p->music.player;
    if (s.voice_count > music::kVoices) __builtin_trap();
    for (int v = 0; v < s.voice_count; ++v) {
      const music::VoiceState& vs = p->music.voices[v];
      if (vs.position == music::kVoiceOff || vs.end == 0) continue;
      if ((uint64_t(vs.sample) << 4) + vs.end > s.module.size) __builtin_trap();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  play(data, size, false);
  play(data, size, true);
  return 0;
}
