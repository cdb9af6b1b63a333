// SPDX-License-Identifier: MIT
// A tiny DOS program for the host's tests: it sets mode 12h, writes a string
// with INT 10h 1301h, prints through DOS, waits for a key and ends with the
// key's character as its return code.
#pragma once
#include "pc/machine.h"

namespace testing_support {

constexpr char kTinyText[] = "HELLO FROM MP64";
constexpr uint8_t kTinyRow = 5, kTinyColumn = 4, kTinyColour = 15;

inline void tiny_program(pc::Machine& m) {
  pc::Regs r;
  r.ax = 0x0012;  // 640 x 480 x 16
  m.intr(0x10, r);

  m.mem.write({0x1000, 0x0200}, kTinyText, sizeof kTinyText - 1);
  r = {};
  r.ax = 0x1301;  // write string, move the cursor
  r.bx = kTinyColour;
  r.cx = sizeof kTinyText - 1;
  r.dx = uint16_t(kTinyRow << 8 | kTinyColumn);
  r.es = 0x1000;
  r.bp = 0x0200;
  m.intr(0x10, r);

  m.mem.write({0x1000, 0x0300}, "ok$", 3);
  r = {};
  r.ax = 0x0900;
  r.ds = 0x1000;
  r.dx = 0x0300;
  m.intr(0x21, r);

  r = {};
  r.ax = 0x0000;  // wait for a key
  m.intr(0x16, r);

  r.ax = uint16_t(0x4C00 | (r.ax & 0xFF));
  m.intr(0x21, r);
}

}  // namespace testing_support
