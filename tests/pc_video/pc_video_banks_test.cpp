// SPDX-License-Identifier: MIT
// Every adapter code's bank method, as the reader drives it, moves the A000h
// window to the bank its chip decodes; the register values of the documented
// examples; locks, masks and the bounds of video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "pc/video/vesa_chip.h"
#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;

class PcVideoBankMethod : public testing::TestWithParam<int> {};

// The bank a chip ends up on for the program's bank b: every method carries
// banks 0 to 4 unchanged (Everex bank 4 through its third bank bit).
uint32_t expected_bank(int, uint8_t b) {
  return b;
}

TEST_P(PcVideoBankMethod, WindowWritesLandInTheSelectedBank) {
  const int code = GetParam();
  auto pc = make_video_pc(code);
  pc::Machine& m = *pc.m;
  set_video_mode(m, code);
  ASSERT_EQ(pc.vga->mode().width, 640);
  ASSERT_EQ(pc.vga->mode().height, 480);
  ASSERT_EQ(pc.vga->mode().kind, pc::video::ModeKind::Packed256);
  for (uint8_t b = 0; b <= 4; ++b) {
    set_bank(m, code, b);
    const uint32_t bank = expected_bank(code, b);
    EXPECT_EQ(pc.vga->write_bank(), bank) << "bank " << int(b);
    EXPECT_EQ(pc.vga->read_bank(), bank) << "bank " << int(b);
    const uint16_t offset = uint16_t(0x1234 + b * 0x1111);
    const uint8_t value = uint8_t(0xA0 + b);
    m.mem.w8({0xA000, offset}, value);
    EXPECT_EQ(pc.vga->vram()[bank * 0x10000 + offset], value) << "bank " << int(b);
    EXPECT_EQ(m.mem.r8({0xA000, offset}), value) << "read back through the window";
  }
}

INSTANTIATE_TEST_SUITE_P(AllAdapterCodes, PcVideoBankMethod, testing::Range(0, 23),
                         [](const testing::TestParamInfo<int>& p) {
                           return "code" + std::to_string(p.param);
                         });

bool traced(const pc::Machine& m, const std::string& line) {
  const auto& lines = m.trace.lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

struct RegisterExample {
  int code;
  const char* line;  // the register write bank 4 makes
};

TEST(PcVideoBankRegisters, BankFourWritesTheDocumentedValues) {
  const RegisterExample examples[] = {
      {3, "outb 03cd 44"},  {11, "outb 03cd 64"}, {2, "outw 03c4 060e"},
      {21, "outb 03cf 40"}, {10, "outb 03c5 10"},
  };
  for (const auto& ex : examples) {
    auto pc = make_video_pc(ex.code);
    set_video_mode(*pc.m, ex.code);
    pc.m->trace.capture(true);
    set_bank(*pc.m, ex.code, 4);
    EXPECT_TRUE(traced(*pc.m, ex.line)) << "code " << ex.code;
    EXPECT_EQ(pc.vga->write_bank(), 4u) << "code " << ex.code;
  }
}

TEST(PcVideoBankRegisters, VesaWindowMovesInGranularityUnits) {
  auto pc = make_video_pc(1);
  auto& vesa = dynamic_cast<pc::video::VesaChip&>(pc.vga->chip());
  vesa.set_granularity_kb(4);
  set_video_mode(*pc.m, 1);
  pc.m->trace.capture(true);
  set_bank(*pc.m, 1, 3, 64 / 4);
  EXPECT_TRUE(traced(*pc.m, "int 10 ax=4f05 bx=0000 dx=0030"));
  EXPECT_EQ(vesa.window(), 48);
  EXPECT_EQ(pc.vga->write_bank(), 3u);
  // A window between two 64 KB banks: position 17 starts at 68 KB.
  int10(*pc.m, 0x4F05, 0x0000, 0, 17);
  pc.m->mem.w8({0xA000, 0x0010}, 0x5A);
  EXPECT_EQ(pc.vga->vram()[17 * 0x1000 + 0x10], 0x5A);
  const pc::Regs r = int10(*pc.m, 0x4F05, 0x0100);
  EXPECT_EQ(r.ax, 0x004F);
  EXPECT_EQ(r.dx, 17);
}

TEST(PcVideoBankRegisters, WindowPositionsBeyondVideoMemoryWrap) {
  auto pc = make_video_pc(1);
  set_video_mode(*pc.m, 1);
  int10(*pc.m, 0x4F05, 0x0000, 0, 0xFFFF);  // 65,535 x 64 KB
  EXPECT_LT(pc.vga->write_bank(), pc::video::kVideoMemoryBytes >> 16);
  pc.m->mem.w8({0xA000, 0xFFFF}, 0x77);  // last byte of the window stays inside
  EXPECT_EQ(pc.vga->vram()[(uint32_t(pc.vga->write_bank()) << 16) + 0xFFFF], 0x77);
}

TEST(PcVideoBankRegisters, S3BankIgnoredWhileLocked) {
  auto pc = make_video_pc(16);
  pc::Machine& m = *pc.m;
  set_video_mode(m, 16);
  set_bank(m, 16, 2);
  ASSERT_EQ(pc.vga->write_bank(), 2u);
  m.outb(0x3D4, 0x35);  // CR38h is back to 00h: locked
  m.outb(0x3D5, 0x04);
  EXPECT_EQ(pc.vga->write_bank(), 2u);
}

TEST(PcVideoBankRegisters, Mx86010BankIgnoredWithoutItsKey) {
  auto pc = make_video_pc(22);
  pc::Machine& m = *pc.m;
  set_video_mode(m, 22);
  write_indexed(m, 0x3C4, 0xC5, 3);
  EXPECT_EQ(pc.vga->write_bank(), 0u);
  set_bank(m, 22, 3);
  EXPECT_EQ(pc.vga->write_bank(), 3u);
}

TEST(PcVideoBankRegisters, TridentOldRegisterSetHoldsNoBank) {
  auto pc = make_video_pc(2);
  pc::Machine& m = *pc.m;
  set_video_mode(m, 2);
  write_indexed(m, 0x3C4, 0x0B, 0x00);  // writing SR 0Bh: old register set
  write_indexed(m, 0x3C4, 0x0E, 0x06);
  EXPECT_EQ(pc.vga->write_bank(), 0u);
  read_indexed(m, 0x3C4, 0x0B);  // reading it: new register set
  write_indexed(m, 0x3C4, 0x0E, 0x06);
  EXPECT_EQ(pc.vga->write_bank(), 4u);
}

TEST(PcVideoBankRegisters, Et4000ReadsAndWritesThroughSeparateBanks) {
  auto pc = make_video_pc(3);
  pc::Machine& m = *pc.m;
  set_video_mode(m, 3);
  m.outb(0x3CD, 0x21);  // read bank 2, write bank 1
  m.mem.w8({0xA000, 0x0100}, 0x99);
  EXPECT_EQ(pc.vga->vram()[0x10100], 0x99);
  pc.vga->vram()[0x20100] = 0x42;
  EXPECT_EQ(m.mem.r8({0xA000, 0x0100}), 0x42);
}

TEST(PcVideoBankRegisters, OnlyTheChosenChipAnswersItsPorts) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  EXPECT_EQ(m.inb(0x3CD), 0xFF);
  m.outb(0x3D7, 0x03);
  EXPECT_EQ(pc.vga->write_bank(), 0u);
  EXPECT_EQ(int10(m, 0x0062).ax, 0x0062);  // ATI's mode number does nothing here
  EXPECT_EQ(pc.vga->mode().number, 0x03);
}

TEST(PcVideoBankRegisters, ModeSetPutsTheBankBackToZero) {
  for (int code : {3, 4, 6, 12, 16}) {
    auto pc = make_video_pc(code);
    set_video_mode(*pc.m, code);
    set_bank(*pc.m, code, 3);
    set_video_mode(*pc.m, code);
    EXPECT_EQ(pc.vga->write_bank(), 0u) << "code " << code;
  }
}

}  // namespace
