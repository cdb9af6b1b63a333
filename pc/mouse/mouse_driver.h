// SPDX-License-Identifier: MIT
// The mouse driver (INT 33h): reset, position and buttons, set position, the
// horizontal and vertical ranges, sensitivity. The host moves the mouse and
// presses its buttons; the driver keeps the position inside the ranges the
// program set, in its own coordinates.
#pragma once
#include <cstdint>

#include "pc/machine.h"

namespace pc {

enum MouseButton : uint8_t { kLeftButton = 1, kRightButton = 2 };

struct MouseRange {
  int16_t min = 0, max = 639;
};

struct MouseSensitivity {
  uint16_t horizontal = 50, vertical = 50, double_speed = 50;
};

class MouseDriver : public Device {
 public:
  explicit MouseDriver(Machine& m);
  const char* name() const override { return "mouse-driver"; }

  // Host side: the mouse moved to (x, y) in driver coordinates (clamped to the ranges).
  void set_position(int x, int y);
  void press(MouseButton b);
  void release(MouseButton b);

  bool present() const { return present_; }
  int x() const { return x_; }
  int y() const { return y_; }
  uint8_t buttons() const { return buttons_; }
  // How often the program has read the buttons (function 03h): a host holds
  // a quick click's release until the program has seen the press.
  uint64_t button_reads() const { return button_reads_; }
  MouseRange horizontal() const { return h_; }
  MouseRange vertical() const { return v_; }
  MouseSensitivity sensitivity() const { return sens_; }

 private:
  void service(Regs& r);
  void reset();
  void clamp();

  Machine& m_;
  bool present_;
  int x_ = 320, y_ = 100;
  uint8_t buttons_ = 0;
  uint64_t button_reads_ = 0;
  MouseRange h_{0, 639}, v_{0, 199};
  MouseSensitivity sens_;
};

}  // namespace pc
