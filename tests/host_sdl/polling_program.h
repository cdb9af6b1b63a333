// SPDX-License-Identifier: MIT
// A small DOS program for the window tests, written against the stand-in PC
// as the reader is: it sets a mode, draws, sets up the mouse with the
// reader's ranges, then polls as the reader's loops do (INT 16h 01h, a key
// read when one waits, INT 33h 03h, a wait for the vertical retrace), and
// calls the test once per pass.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "pc/machine.h"

namespace testing_support {

struct PollingProgram {
  explicit PollingProgram(pc::Machine& machine) : m(machine) {}

  // Mode 12h (640 x 480 x 16) with a text line and a red block.
  void draw_mode_12h();
  // Mode 13h (320 x 200 x 256) in four coloured quarters.
  void draw_mode_13h_quarters();
  void setup_mouse();
  // INT 33h 04h: the program moves the pointer.
  void set_mouse(uint16_t x, uint16_t y);
  // Polls until the machine is switched off (pc::PowerOff) or the test's
  // hook ends the run; Esc ends the process.
  void run();

  pc::Machine& m;
  std::function<void(PollingProgram&)> each_pass;
  std::vector<uint16_t> keys;  // as INT 16h 00h returned them
  uint16_t buttons = 0, mouse_x = 0, mouse_y = 0;
  int passes = 0;
};

}  // namespace testing_support
