// SPDX-License-Identifier: MIT
// A program on the stand-in PC with the chip of one adapter code, in that
// adapter's 640 x 480 x 256 mode, and the frame's bytes as video memory holds them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/issue_data.h"
#include "pc/machine.h"
#include "pc/video/vga.h"

namespace display_test {

struct RigOptions {
  int code = 1;
  bool xms = true;
  uint32_t xms_kb = 16384;
  bool mouse = true;
  std::string dos_dir = ".";
};

class Rig {
 public:
  explicit Rig(const RigOptions& options);
  explicit Rig(int code) : Rig(RigOptions{code}) {}

  // False (with the reason) while the standard PC lacks a device the tests need.
  bool ready(std::string& why) const;
  // Adapter code, ModeWords, VESA factor as a start from the configuration does,
  // then the 640 x 480 x 256 mode.
  void enter_mode();

  uint8_t vram(uint32_t at) const { return vga_->vram()[at]; }
  std::vector<uint8_t> vram_range(uint32_t from, uint32_t size) const;
  void fill_vram(uint32_t from, uint32_t size, uint8_t value);
  const std::vector<std::string>& trace() const { return m->trace.lines(); }

  data::IssueData issue;
  std::unique_ptr<pc::Machine> m;
  std::unique_ptr<Program> p;

 private:
  pc::video::Vga* vga_ = nullptr;
};

// Skips the test while the machine lacks what it needs.
#define RIG_READY(rig)                            \
  do {                                            \
    std::string why_;                             \
    if (!(rig).ready(why_)) GTEST_SKIP() << why_; \
  } while (0)

// A frame-sized test pattern that differs between neighbouring rows and banks.
std::vector<uint8_t> frame_pattern(uint32_t size, uint8_t seed = 0);

}  // namespace display_test
