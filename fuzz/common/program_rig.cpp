// SPDX-License-Identifier: MIT
#include "fuzz/common/program_rig.h"

#include <algorithm>
#include <cstring>

#include "display/video_mode.h"
#include "pc/standard_pc.h"

namespace fuzz {

// Fills the display state by hand in place of frame::run_setup, so no configuration file is read
// and no dialog waits for keys.
ProgramRig::ProgramRig(int adapter_code, const data::IssueData& issue, const std::string& dos_dir) {
  pc::MachineConfig config;
  config.svga = adapter_code;
  config.dos_dir = dos_dir;
  config.card = pc::CardKind::None;
  config.xms = false;  // 16 MB of extended memory per run would cost more than the sink
  m = pc::make_standard_pc(config);
  p = std::make_unique<Program>(*m, issue);
  vga = m->find<pc::video::Vga>();
  display::DisplayState& d = p->display;
  d.adapter_code = uint8_t(adapter_code);
  // The mode words, and for VESA the window factor, are in place before set_video_mode enters the
  // mode.
  d.mode_words = display::kModeTable[d.adapter_code % display::kAdapterCount];
  if (d.adapter_code == display::kAdapterVesa) display::query_vesa_window_factor(*p);
  display::set_video_mode(*p, 2);
}

CallSizes take_call_sizes(const uint8_t*& data, std::size_t& size) {
  CallSizes c;
  if (size > 0) {
    // The count is capped by the bytes left after it. The input 2, 10, 130 gives calls of 10 and
    // 128 bytes, and data moves on by 3.
    std::size_t count = std::min<std::size_t>(data[0] % 16, size - 1);
    for (std::size_t i = 0; i < count; ++i) {
      const uint8_t code = data[1 + i];
      c.sizes.push_back(code < 128 ? code : std::size_t(code - 128) * 64);
    }
    data += 1 + count;
    size -= 1 + count;
  }
  // feed_in_calls takes a remainder by the number of sizes, so an empty list would divide by zero.
  if (c.sizes.empty()) c.sizes.push_back(4096);  // the explode routine's window
  return c;
}

void feed_in_calls(Program& p, void (*sink)(Program&, const uint8_t*, std::size_t),
                   const CallSizes& calls, const uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  // Sizes 3 and 0 over 5 bytes give calls of 3, 0 and 2, then the closing 0.
  for (std::size_t turn = 0; at < size; ++turn) {
    std::size_t n = calls.sizes[turn % calls.sizes.size()];
    // A round of only empty calls would never end: then the rest comes at once.
    if (turn % calls.sizes.size() == 0 && turn > 0 &&
        std::all_of(calls.sizes.begin(), calls.sizes.end(), [](std::size_t s) { return s == 0; }))
      n = size - at;
    n = std::min(n, size - at);
    sink(p, data + at, n);
    at += n;
  }
  sink(p, data + at, 0);  // the explode routine's closing call of 0 bytes
}

void fill_vram_from(pc::video::Vga& vga, uint32_t from, uint8_t value) {
  auto& v = vga.vram();
  // A start past the end of video memory fills nothing, and expect_vram_from then checks nothing.
  if (from < v.size()) std::fill(v.begin() + from, v.end(), value);
}

void expect_vram_from(const pc::video::Vga& vga, uint32_t from, uint8_t value) {
  const auto& v = vga.vram();
  if (from >= v.size()) return;
  // Static, so its storage is reused from one call to the next.
  static std::vector<uint8_t> expected;
  expected.assign(v.size() - from, value);
  if (std::memcmp(v.data() + from, expected.data(), expected.size()) != 0) __builtin_trap();
}

}  // namespace fuzz
