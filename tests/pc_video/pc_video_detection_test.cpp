// SPDX-License-Identifier: MIT
// The VBE presence and mode information come only from the VESA card. (What
// the program's chipset tests find on each chip is tested through the program
// in tests/frame/detect_adapter_test.cpp.)
#include <gtest/gtest.h>

#include <string>

#include "pc/video/vesa_chip.h"
#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;

// Each mode gets its own machine, so nothing written for one mode can satisfy the checks of the
// next. The block is asked for at 2000:0010, not at offset 0, so each address below is a field
// offset plus 10h: width, field 12h, is read at 0022h.
TEST(PcVideoVbeModeInformation, ReportsWindowAOfEachMode) {
  struct Case {
    uint16_t mode;
    uint16_t width, height;
  };
  for (const Case c : {Case{0x100, 640, 400}, Case{0x101, 640, 480}, Case{0x103, 800, 600}}) {
    auto pc = make_video_pc(1);
    pc::Regs r;
    r.ax = 0x4F01;
    r.cx = c.mode;
    r.es = 0x2000;
    r.di = 0x0010;
    pc.m->intr(0x10, r);
    EXPECT_EQ(r.ax, 0x004F);
    auto& mem = pc.m->mem;
    EXPECT_EQ(mem.r8({0x2000, 0x0012}), 0x07) << "window A present, readable, writable";
    EXPECT_EQ(mem.r16({0x2000, 0x0014}), 64) << "granularity";
    EXPECT_EQ(mem.r16({0x2000, 0x0016}), 64) << "window size";
    EXPECT_EQ(mem.r16({0x2000, 0x0018}), 0xA000);
    EXPECT_EQ(mem.r16({0x2000, 0x0022}), c.width);
    EXPECT_EQ(mem.r16({0x2000, 0x0024}), c.height);
    EXPECT_EQ(mem.r8({0x2000, 0x0029}), 8) << "bits per pixel";
  }
}

TEST(PcVideoVbeModeInformation, GranularityFollowsTheCardAndUnknownModesFail) {
  auto pc = make_video_pc(1);
  dynamic_cast<pc::video::VesaChip&>(pc.vga->chip()).set_granularity_kb(4);
  pc::Regs r;
  r.ax = 0x4F01;
  r.cx = 0x0100;
  r.es = 0x2000;
  pc.m->intr(0x10, r);
  // DI was never set, so the fields start at 2000:0000 and granularity is at offset 4.
  EXPECT_EQ(pc.m->mem.r16({0x2000, 4}), 4);
  // The first call put its status in AX, so the function number must be loaded again.
  r.ax = 0x4F01;
  r.cx = 0x0105;
  pc.m->intr(0x10, r);
  // AL = 4Fh says the function exists, AH = 01h that it failed for this mode.
  EXPECT_EQ(r.ax, 0x014F);
}

TEST(PcVideoVbeModeInformation, ControllerInformationListsTheModes) {
  auto pc = make_video_pc(1);
  pc::Regs r;
  r.ax = 0x4F00;
  r.es = 0x2000;
  pc.m->intr(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);
  auto& mem = pc.m->mem;
  EXPECT_EQ(mem.r32({0x2000, 0}), 0x41534556u);  // "VESA"
  // The far pointer is stored offset first (14), then segment (16).
  const pc::FarPtr list{mem.r16({0x2000, 16}), mem.r16({0x2000, 14})};
  EXPECT_EQ(mem.r16(list), 0x100);
  // Three two-byte entries fill offsets 0 to 5, so the end mark is the fourth word.
  EXPECT_EQ(mem.r16({list.seg, uint16_t(list.off + 6)}), 0xFFFF);
}

TEST(PcVideoVbeModeInformation, OtherCardsHaveNoVbe) {
  auto pc = make_video_pc(3);
  pc::Regs r;
  r.ax = 0x4F01;
  r.cx = 0x0101;
  r.es = 0x2000;
  pc.m->intr(0x10, r);
  // AX comes back as it went in, without the 4Fh in AL that marks a VBE answer.
  EXPECT_EQ(r.ax, 0x4F01);
  EXPECT_EQ(pc.m->mem.r8({0x2000, 2}), 0);
}

}  // namespace
