// SPDX-License-Identifier: MIT
// The mouse driver: reset, ranges and clamping, set position, buttons, sensitivity.
#include <gtest/gtest.h>

#include "pc/mouse/mouse_driver.h"
#include "pc/standard_pc.h"

namespace {

struct MouseFixture : ::testing::Test {
  // The driver belongs to the machine, so drv has to be fetched again after each new one; the old
  // pointer dies with the old machine.
  void boot(bool mouse) {
    pc::MachineConfig c;
    c.mouse = mouse;
    m = pc::make_standard_pc(c);
    drv = m->find<pc::MouseDriver>();
  }
  void SetUp() override { boot(true); }
  pc::Regs call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
    pc::Regs r;
    r.ax = ax;
    r.bx = bx;
    r.cx = cx;
    r.dx = dx;
    m->intr(0x33, r);
    return r;
  }
  std::unique_ptr<pc::Machine> m;
  pc::MouseDriver* drv = nullptr;
};

using pc_services_mouse = MouseFixture;

TEST_F(pc_services_mouse, ResetAnswersPresenceAndButtonCount) {
  pc::Regs r = call(0x0000);
  EXPECT_EQ(r.ax, 0xFFFF);
  EXPECT_EQ(r.bx, 2);
  // The driver object exists without a mouse too, which is why drv can still be used below. The
  // program just gets AX = 0 and no buttons, even while the host presses one.
  boot(false);
  r = call(0x0000);
  EXPECT_EQ(r.ax, 0x0000);
  drv->press(pc::kLeftButton);
  EXPECT_EQ(call(0x0003).bx, 0) << "no mouse, no buttons";
}

TEST_F(pc_services_mouse, PositionStaysInsideTheRanges) {
  // The limits go in CX and DX, minimum first: 07h sets the horizontal range, 08h the vertical
  // one. Both ends belong to the range, as the case 1248, 928 shows.
  call(0x0007, 0, 0, 1248);
  call(0x0008, 0, 0, 928);
  struct Case {
    int x, y, want_x, want_y;
  } cases[] = {
      {0, 0, 0, 0},   {1248, 928, 1248, 928}, {1300, 1000, 1248, 928},
      {-5, -1, 0, 0}, {622, 464, 622, 464},
  };
  for (const Case& c : cases) {
    // The host may pass negative or too large values; -5, -1 has to arrive as 0, 0 and not wrap
    // round in the 16-bit registers.
    drv->set_position(c.x, c.y);
    pc::Regs r = call(0x0003);
    EXPECT_EQ(r.cx, c.want_x) << c.x;
    EXPECT_EQ(r.dx, c.want_y) << c.y;
  }
  // Set position (04h) is clamped the same way; a narrower range pulls the pointer in.
  call(0x0004, 0, 2000, 50);
  EXPECT_EQ(call(0x0003).cx, 1248);
  call(0x0007, 0, 100, 600);
  EXPECT_EQ(call(0x0003).cx, 600);
  call(0x0008, 0, 300, 200);  // a reversed pair is taken in order
  EXPECT_EQ(drv->vertical().min, 200);
  EXPECT_EQ(drv->vertical().max, 300);
  // The pointer was at y = 50 since the 04h call, so the new lower limit lifts it to 200.
  EXPECT_EQ(call(0x0003).dx, 200);
}

TEST_F(pc_services_mouse, ButtonsAreBitsAndPollsCostTime) {
  drv->press(pc::kLeftButton);
  EXPECT_EQ(call(0x0003).bx, 1);
  drv->press(pc::kRightButton);
  EXPECT_EQ(call(0x0003).bx, 3);
  // A release clears just its own bit: 3 - 1 leaves 2.
  drv->release(pc::kLeftButton);
  EXPECT_EQ(call(0x0003).bx, 2) << "a right click is exactly 2";
  pc::Nanos t = m->now();
  call(0x0003);
  EXPECT_GT(m->now(), t);
}

TEST_F(pc_services_mouse, SensitivityIsKeptAndReturned) {
  pc::Regs saved = call(0x001B);
  EXPECT_EQ(saved.bx, 50);
  EXPECT_EQ(saved.cx, 50);
  EXPECT_EQ(saved.dx, 50);
  call(0x001A, 150, 150, 150);
  pc::Regs r = call(0x001B);
  EXPECT_EQ(r.bx, 150);
  EXPECT_EQ(r.cx, 150);
  EXPECT_EQ(r.dx, 150);
  // Puts back the saved values the way a program does on exit, so what 1Bh returns must be fit to
  // pass to 1Ah unchanged.
  call(0x001A, saved.bx, saved.cx, saved.dx);
  EXPECT_EQ(call(0x001B).bx, 50);
}

}  // namespace
