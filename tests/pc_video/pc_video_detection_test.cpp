// SPDX-License-Identifier: MIT
// The adapter detection's reads get the answers of the chip standing in, and
// the VBE presence and mode information come only from the VESA card.
#include <gtest/gtest.h>

#include <string>

#include "pc/video/vesa_chip.h"
#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;

struct Detection {
  int code;
  const char* chipset;  // what the chipset tests find, "" for none
  bool vesa;
};

class PcVideoAdapterDetection : public testing::TestWithParam<Detection> {};

TEST_P(PcVideoAdapterDetection, FindsTheChipStandingIn) {
  const Detection d = GetParam();
  auto pc = make_video_pc(d.code);
  pc::Machine& m = *pc.m;
  int10(m, 0x0012);  // the dialog's mode
  EXPECT_EQ(detect_chipset(m), d.chipset);
  const pc::Regs r = int10(m, 0x4F03);
  EXPECT_EQ(r.al() == 0x4F, d.vesa);
  // The tests leave the card usable: the 16-colour screen still shows mode 12h.
  EXPECT_EQ(pc.vga->mode().number, 0x12);
  EXPECT_EQ(pc.vga->pel_mask(), 0xFF) << "the Trident test writes 3C6h and puts it back";
}

INSTANTIATE_TEST_SUITE_P(
    AllAdapterCodes, PcVideoAdapterDetection,
    testing::Values(Detection{0, "PARADiSE SVGA", false}, Detection{1, "", true},
                    Detection{2, "TRiDENT SVGA", false}, Detection{3, "TSENG ET-4000 SVGA", false},
                    Detection{4, "", false}, Detection{5, "", false},
                    Detection{6, "AHEAD SVGA", false}, Detection{7, "AHEAD SVGA", false},
                    Detection{8, "TSENG ET-4000 SVGA", false},
                    Detection{9, "TSENG ET-4000 SVGA", false}, Detection{10, "", false},
                    Detection{11, "TSENG ET-3000 SVGA", false}, Detection{12, "", false},
                    Detection{13, "", false}, Detection{14, "", false},
                    Detection{15, "REALTEK SVGA", false}, Detection{16, "", false},
                    Detection{17, "", false}, Detection{18, "", false}, Detection{19, "", false},
                    Detection{20, "", false}, Detection{21, "", false}, Detection{22, "", false}),
    [](const testing::TestParamInfo<Detection>& p) {
      return "code" + std::to_string(p.param.code);
    });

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
  EXPECT_EQ(pc.m->mem.r16({0x2000, 4}), 4);
  r.ax = 0x4F01;
  r.cx = 0x0105;
  pc.m->intr(0x10, r);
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
  const pc::FarPtr list{mem.r16({0x2000, 16}), mem.r16({0x2000, 14})};
  EXPECT_EQ(mem.r16(list), 0x100);
  EXPECT_EQ(mem.r16({list.seg, uint16_t(list.off + 6)}), 0xFFFF);
}

TEST(PcVideoVbeModeInformation, OtherCardsHaveNoVbe) {
  auto pc = make_video_pc(3);
  pc::Regs r;
  r.ax = 0x4F01;
  r.cx = 0x0101;
  r.es = 0x2000;
  pc.m->intr(0x10, r);
  EXPECT_EQ(r.ax, 0x4F01);
  EXPECT_EQ(pc.m->mem.r8({0x2000, 2}), 0);
}

}  // namespace
