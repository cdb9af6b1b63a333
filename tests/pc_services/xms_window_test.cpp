// SPDX-License-Identifier: MIT
// XMS moves into the A000h window land in the video memory bank the SVGA chip
// selects, as the screen store relies on.
#include <gtest/gtest.h>

#include "pc/standard_pc.h"
#include "pc/video/vga.h"
#include "pc/xms/xms_driver.h"

namespace {

TEST(pc_services_xms_window, MoveFollowsTheCurrentBank) {
  auto m = pc::make_standard_pc({});  // adapter code 1: VESA, 64 KB granularity
  auto* vga = m->find<pc::video::Vga>();
  ASSERT_NE(vga, nullptr);
  pc::Regs r;
  r.ax = 0x4F02;
  r.bx = 0x0101;  // 640 x 480 x 256
  m->intr(0x10, r);
  ASSERT_EQ(r.ax, 0x004F);

  r = {};
  r.ax = 0x4310;
  m->intr(0x2F, r);
  const pc::FarPtr xms{r.es, r.bx};
  r = {};
  r.ax = 0x0900;
  r.dx = 320;
  m->far_call(xms, r);
  const uint16_t handle = r.dx;
  std::vector<uint8_t>& block = *m->find<pc::XmsDriver>()->block(handle);
  for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i / 0x10000 + 1 + i % 251);

  for (uint16_t bank = 0; bank < 5; ++bank) {
    r = {};
    r.ax = 0x4F05;
    r.bx = 0;  // window A, set
    r.dx = bank;
    m->intr(0x10, r);
    // Block bytes of bank image n -> A000h:0000h.
    const uint8_t rec[16] = {
        0, 0, 1,    0,   uint8_t(handle), uint8_t(handle >> 8), 0, 0, uint8_t(bank), 0, 0, 0,
        0, 0, 0x00, 0xA0};
    m->mem.write({0x1000, 0}, rec, sizeof rec);
    r = {};
    r.ax = 0x0B00;
    r.ds = 0x1000;
    r.si = 0;
    m->far_call(xms, r);
    ASSERT_EQ(r.ax, 1) << "bank " << bank;
  }
  for (uint32_t i = 0; i < 5 * 0x10000; i += 0x1111)
    EXPECT_EQ(vga->vram()[i], block[i]) << "video memory byte " << i;
}

}  // namespace
