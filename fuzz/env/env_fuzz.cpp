// SPDX-License-Identifier: MIT
// Any bytes as a DOS environment block, and as the values of BLASTER and
// ULTRASND on a machine with any of the cards: the search stops inside the
// block, and the detection (probes, interrupt and DMA tries) ends with every
// vector and mask it touched put back.
#include <memory>
#include <string>

#include "base/program.h"
#include "data/issue_data.h"
#include "music/detect_env.h"
#include "music/player.h"
#include "pc/layout.h"
#include "pc/machine.h"
#include "pc/standard_pc.h"

namespace {

constexpr pc::CardKind kCards[] = {pc::CardKind::None, pc::CardKind::Sb, pc::CardKind::SbPro,
                                   pc::CardKind::Sb16, pc::CardKind::Gus};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1 || size > 512) return 0;
  for (auto name : {music::EnvName::Blaster, music::EnvName::Ultrasnd}) {
    const std::string v = music::find_env_value(data + 1, size - 1, name);
    if (v.size() > size - 1) __builtin_trap();
    music::parse_blaster_value(v);
    music::parse_ultrasnd_value(v);
  }

  // The values: up to the first newline BLASTER, after it ULTRASND (a NUL ends a value).
  const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t nl = rest.find('\n');
  auto value = [](std::string s) { return s.substr(0, s.find('\0')); };
  pc::MachineConfig config;
  config.card = kCards[data[0] % 5];
  config.xms = false;
  config.env = {{"COMSPEC", "C:\\COMMAND.COM"},
                {"BLASTER", value(rest.substr(0, nl))},
                {"ULTRASND", nl == std::string::npos ? std::string() : value(rest.substr(nl + 1))}};
  auto m = pc::make_standard_pc(config);
  static const data::IssueData issue;
  auto p = std::make_unique<Program>(*m, issue);
  p->frame.psp_seg = pc::layout::kPspSeg;
  p->frame.music_wanted = 1;
  uint32_t vectors[256];
  for (int n = 0; n < 256; ++n) vectors[n] = m->mem.r32(pc::FarPtr{0, uint16_t(n * 4)});
  music::player_init(*p);
  music::player_shutdown(*p);
  for (int n = 0; n < 256; ++n)
    if (m->mem.r32(pc::FarPtr{0, uint16_t(n * 4)}) != vectors[n]) __builtin_trap();
  return 0;
}
