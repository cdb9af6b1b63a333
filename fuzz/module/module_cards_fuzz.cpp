// SPDX-License-Identifier: MIT
// Any bytes as a module, played through the card the first byte picks (none,
// Sound Blaster 2.0, Pro, 16, UltraSound) as detected on the standard PC with
// the environment its installation sets: every voice plays bytes inside the
// file, and the stop and shutdown put back every interrupt vector.
#include <memory>

#include "base/program.h"
#include "data/issue_data.h"
#include "music/module_image.h"
#include "music/player.h"
#include "pc/layout.h"
#include "pc/machine.h"
#include "pc/standard_pc.h"

namespace {

struct CardCase {
  pc::CardKind kind;
  const char* variable;
  const char* value;
  int calls;  // player_service calls: a tick each, or a half buffer of the Sound Blaster
};

constexpr CardCase kCases[] = {
    {pc::CardKind::None, "", "", 3000},
    {pc::CardKind::Sb, "BLASTER", "A220 I5 D1 T3", 300},
    {pc::CardKind::SbPro, "BLASTER", "A220 I5 D1 T4", 300},
    {pc::CardKind::Sb16, "BLASTER", "A220 I5 D1 T6", 300},
    {pc::CardKind::Gus, "ULTRASND", "240,1,1,11,5", 3000},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const CardCase& c = kCases[data[0] % 5];
  ++data;
  --size;
  pc::MachineConfig config;
  config.card = c.kind;
  config.xms = false;
  config.env = {{"COMSPEC", "C:\\COMMAND.COM"}};
  if (*c.variable) config.env.push_back({c.variable, c.value});
  auto m = pc::make_standard_pc(config);
  static const data::IssueData issue;
  auto p = std::make_unique<Program>(*m, issue);
  p->frame.psp_seg = pc::layout::kPspSeg;
  p->frame.music_wanted = 1;
  uint32_t vectors[256];
  for (int n = 0; n < 256; ++n) vectors[n] = m->mem.r32(pc::FarPtr{0, uint16_t(n * 4)});

  music::player_init(*p);
  music::load_module_bytes(*p, data, size);
  music::player_start(*p);
  for (int t = 0; t < c.calls; ++t) {
    music::player_service(*p);
    const music::PlayerState& s = p->music.player;
    if (s.voice_count > music::kVoices) __builtin_trap();
    for (int v = 0; v < s.voice_count; ++v) {
      const music::VoiceState& vs = p->music.voices[v];
      if (vs.position == music::kVoiceOff || vs.end == 0) continue;
      // A Sound Blaster voice names the sample by its paragraph in the image; an
      // UltraSound voice by its card address, where the samples lie back to back.
      const uint64_t start =
          c.kind == pc::CardKind::Gus ? uint64_t(vs.sample) : uint64_t(vs.sample) << 4;
      if (start + vs.end > s.module.size) __builtin_trap();
    }
  }
  music::player_stop(*p);
  music::player_shutdown(*p);
  for (int n = 0; n < 256; ++n)
    if (m->mem.r32(pc::FarPtr{0, uint16_t(n * 4)}) != vectors[n]) __builtin_trap();
  return 0;
}
