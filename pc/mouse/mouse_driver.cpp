// SPDX-License-Identifier: MIT
#include "pc/mouse/mouse_driver.h"

#include <algorithm>

#include "pc/layout.h"

namespace pc {

namespace {

constexpr uint16_t kVideoModeOff = 0x0049;  // BIOS data area: current video mode

// The range a reset gives: the whole screen of the current mode, in the
// driver's virtual coordinates (640 wide in every mode).
int16_t screen_bottom(uint8_t mode) {
  switch (mode) {
    case 0x0F:
    case 0x10: return 349;
    case 0x11:
    case 0x12: return 479;
    default: return mode > 0x13 ? 479 : 199;  // text, CGA and mode 13h; SVGA modes
  }
}

}  // namespace

MouseDriver::MouseDriver(Machine& m) : m_(m), present_(m.config().mouse) {
  reset();
  m_.set_interrupt(
      0x33, layout::kDriverSeg, [this](Regs& r) { service(r); }, "mouse driver");
}

void MouseDriver::reset() {
  h_ = {0, 639};
  v_ = {0, screen_bottom(m_.mem.read8(layout::kBdaSeg * 16u + kVideoModeOff))};
  x_ = (h_.max + 1) / 2;
  y_ = (v_.max + 1) / 2;
}

void MouseDriver::clamp() {
  x_ = std::clamp<int>(x_, h_.min, h_.max);
  y_ = std::clamp<int>(y_, v_.min, v_.max);
}

void MouseDriver::set_position(int x, int y) {
  x_ = x;
  y_ = y;
  clamp();
}

void MouseDriver::press(MouseButton b) {
  if (present_) buttons_ = uint8_t(buttons_ | b);
}

void MouseDriver::release(MouseButton b) {
  buttons_ = uint8_t(buttons_ & ~b);
}

void MouseDriver::service(Regs& r) {
  const uint16_t fn = r.ax;
  const bool traced = m_.trace.on();
  switch (fn) {
    case 0x0000:  // reset: AX = FFFFh and the button count when a mouse is there
      reset();
      r.ax = present_ ? 0xFFFF : 0x0000;
      r.bx = present_ ? 2 : 0;
      if (traced) m_.trace.printf("int 33 ax=0000 -> %04x bx=%04x", r.ax, r.bx);
      break;
    case 0x0003:  // position and buttons
      r.bx = buttons_;
      ++button_reads_;
      r.cx = uint16_t(x_);
      r.dx = uint16_t(y_);
      if (traced) m_.trace.printf("int 33 ax=0003 -> bx=%04x cx=%04x dx=%04x", r.bx, r.cx, r.dx);
      m_.poll_cost();
      break;
    case 0x0004:  // set position
      set_position(int16_t(r.cx), int16_t(r.dx));
      if (traced) m_.trace.printf("int 33 ax=0004 cx=%04x dx=%04x", r.cx, r.dx);
      break;
    case 0x0007:    // horizontal range
    case 0x0008: {  // vertical range; the driver swaps a reversed pair
      int16_t a = int16_t(r.cx), b = int16_t(r.dx);
      MouseRange range{std::min(a, b), std::max(a, b)};
      (fn == 0x0007 ? h_ : v_) = range;
      clamp();
      if (traced) m_.trace.printf("int 33 ax=%04x cx=%04x dx=%04x", fn, r.cx, r.dx);
      break;
    }
    case 0x001A:  // set sensitivity
      sens_ = {r.bx, r.cx, r.dx};
      if (traced) m_.trace.printf("int 33 ax=001a bx=%04x cx=%04x dx=%04x", r.bx, r.cx, r.dx);
      break;
    case 0x001B:  // get sensitivity
      r.bx = sens_.horizontal;
      r.cx = sens_.vertical;
      r.dx = sens_.double_speed;
      if (traced) m_.trace.printf("int 33 ax=001b -> bx=%04x cx=%04x dx=%04x", r.bx, r.cx, r.dx);
      break;
    default:
      if (traced) m_.trace.printf("int 33 ax=%04x -> unsupported", fn);
      break;
  }
}

}  // namespace pc
