// SPDX-License-Identifier: MIT
// Mode 12h: bytes written through A000h go to the planes the map mask
// enables; reads come from the plane the read map select names; the picture
// combines the four planes into colours.
#include <gtest/gtest.h>

#include "pc/video/picture.h"
#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;

TEST(PcVideoPlanar, MapMaskChoosesThePlanesWritten) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0012);
  struct Case {
    uint8_t mask;
    uint8_t value;
  };
  // Later writes to the same byte overwrite only their planes.
  for (const Case c : {Case{0x0F, 0x11}, Case{0x01, 0xF0}, Case{0x04, 0x0F}, Case{0x0A, 0x3C}}) {
    m.outb(0x3C4, 0x02);
    m.outb(0x3C5, c.mask);
    m.mem.w8({0xA000, 0x0050}, c.value);
  }
  const uint8_t planes[4] = {0xF0, 0x3C, 0x0F, 0x3C};
  for (uint8_t p = 0; p < 4; ++p) {
    write_indexed(m, 0x3CE, 0x04, p);
    EXPECT_EQ(m.mem.r8({0xA000, 0x0050}), planes[p]) << "plane " << int(p);
    EXPECT_EQ(pc.vga->vram()[0x50 * 4 + p], planes[p]);
  }
}

// The backdrop's layout: the whole of plane 0, then planes 1, 2, 3, each
// 38,400 bytes, selected by the map mask between them.
TEST(PcVideoPlanar, FourPlaneStreamGivesSixteenColours) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0012);
  const uint8_t colour = 0x0B;  // planes 0, 1 and 3
  for (uint8_t p = 0; p < 4; ++p) {
    m.outb(0x3C4, 0x02);
    m.outb(0x3C5, uint8_t(1 << p));
    for (uint16_t off = 0; off < 38400; ++off)
      m.mem.w8({0xA000, off}, (colour >> p) & 1 ? (off == 38399 ? 0x01 : 0xFF) : 0x00);
  }
  const auto pic = pc::video::render_picture(*pc.vga);
  ASSERT_TRUE(pic.indexed);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 480);
  EXPECT_EQ(pic.pixels[0], pc.vga->attr(colour));
  EXPECT_EQ(pic.pixels[640 * 480 - 1], pc.vga->attr(colour)) << "the last byte of plane 3";
  EXPECT_EQ(pic.pixels[640 * 480 - 2], 0);
}

TEST(PcVideoPlanar, SetResetAndBitMaskMixWithTheLatches) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0012);
  m.mem.w8({0xA000, 0}, 0xFF);          // all four planes FFh (map mask 0Fh)
  (void)m.mem.r8({0xA000, 0});          // load the latches
  write_indexed(m, 0x3CE, 0x00, 0x05);  // set/reset: colour 5
  write_indexed(m, 0x3CE, 0x01, 0x0F);
  write_indexed(m, 0x3CE, 0x08, 0x0F);  // only the right four pixels
  m.mem.w8({0xA000, 0}, 0x00);
  EXPECT_EQ(pc.vga->vram()[0], 0xFF);
  EXPECT_EQ(pc.vga->vram()[1], 0xF0);
  EXPECT_EQ(pc.vga->vram()[2], 0xFF);
  EXPECT_EQ(pc.vga->vram()[3], 0xF0);
}

}  // namespace
