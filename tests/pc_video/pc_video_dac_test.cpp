// SPDX-License-Identifier: MIT
// The DAC's ports with their auto-increment, and the BIOS block services.
#include <gtest/gtest.h>

#include <vector>

#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;

TEST(PcVideoDac, PortsRoundTripWithAutoIncrement) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  m.outb(0x3C8, 0);
  for (int i = 0; i < 768; ++i) m.outb(0x3C9, uint8_t(i * 7));  // values above 63 lose bits 6-7
  m.outb(0x3C7, 0);
  for (int i = 0; i < 768; ++i) ASSERT_EQ(m.inb(0x3C9), uint8_t(i * 7) & 0x3F) << i;
  EXPECT_EQ(m.inb(0x3C8), 0) << "the write index wrapped after entry 255";
}

TEST(PcVideoDac, ReadAndWriteIndicesAreSeparate) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  m.outb(0x3C8, 10);
  m.outb(0x3C9, 1);
  m.outb(0x3C9, 2);
  m.outb(0x3C9, 3);
  EXPECT_EQ(m.inb(0x3C8), 11);
  m.outb(0x3C7, 10);
  EXPECT_EQ(m.inb(0x3C7), 0x03) << "DAC state: reading";
  EXPECT_EQ(m.inb(0x3C9), 1);
  m.outb(0x3C8, 20);  // a new write index restarts the triple, the read goes on
  m.outb(0x3C9, 9);
  EXPECT_EQ(m.inb(0x3C9), 2);
  EXPECT_EQ(m.inb(0x3C9), 3);
  m.outb(0x3C9, 8);
  m.outb(0x3C9, 7);
  EXPECT_EQ(pc.vga->dac()[60], 9);
  EXPECT_EQ(pc.vga->dac()[62], 7);
}

TEST(PcVideoDac, BiosBlocksSetAndRead) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  std::vector<uint8_t> table(18);
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t(40 + i);
  m.mem.write({0x3000, 0x0100}, table.data(), table.size());
  pc::Regs r;
  r.ax = 0x1012;
  r.bx = 250;
  r.cx = 10;  // runs past entry 255: only 250 to 255 are written
  r.es = 0x3000;
  r.dx = 0x0100;
  m.intr(0x10, r);
  EXPECT_EQ(pc.vga->dac()[250 * 3], 40);
  EXPECT_EQ(pc.vga->dac()[255 * 3 + 2], 57);
  r.ax = 0x1017;
  r.bx = 249;
  r.cx = 3;
  r.dx = 0x0200;
  m.intr(0x10, r);
  uint8_t back[9];
  m.mem.read({0x3000, 0x0200}, back, sizeof back);
  EXPECT_EQ(back[3], 40);
  EXPECT_EQ(back[8], 45);
}

TEST(PcVideoDac, ModeSetLoadsTheDefaultColours) {
  auto pc = make_video_pc(1);
  int10(*pc.m, 0x0012);
  // Colour 6 of the 16-colour modes is brown: attribute palette 14h.
  EXPECT_EQ(pc.vga->attr(6), 0x14);
  EXPECT_EQ(pc.vga->dac()[0x14 * 3], 42);
  EXPECT_EQ(pc.vga->dac()[0x14 * 3 + 1], 21);
  int10(*pc.m, 0x0013);
  EXPECT_EQ(pc.vga->dac()[15 * 3], 63) << "white";
}

}  // namespace
