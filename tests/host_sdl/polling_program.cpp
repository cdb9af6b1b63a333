// SPDX-License-Identifier: MIT
#include "tests/host_sdl/polling_program.h"

#include <cstring>

namespace testing_support {

namespace {
// Real-mode segment for the string handed to the BIOS. 1000:0200, for example, is linear address
// 0x10200.
constexpr uint16_t kDataSeg = 0x1000;
}

void PollingProgram::draw_mode_12h() {
  pc::Regs r;
  r.ax = 0x0012;
  m.intr(0x10, r);
  static const char kText[] = "MURMUR POST #64 IN A WINDOW";
  // The terminating NUL is left out here and in CX below, so 27 characters are written and drawn.
  m.mem.write({kDataSeg, 0x0200}, kText, sizeof kText - 1);
  r = {};
  r.ax = 0x1301;
  r.bx = 0x000E;  // yellow
  r.cx = sizeof kText - 1;
  // DH is the row and DL the column: row 3, column 4.
  r.dx = 0x0304;
  r.es = kDataSeg;
  r.bp = 0x0200;
  m.intr(0x10, r);
  // A red block through the sequencer's map mask: plane 2 only.
  m.outb(0x3C4, 0x02);
  m.outb(0x3C5, 0x04);
  // A row is 80 bytes of eight pixels, so bytes 20 to 39 cover x 160 to 319.
  for (int y = 200; y < 300; ++y)
    for (int xb = 20; xb < 40; ++xb) m.mem.write8(0xA0000 + uint32_t(y * 80 + xb), 0xFF);
  // All four planes are enabled again, or later writes would still reach plane 2 alone.
  m.outb(0x3C5, 0x0F);
}

void PollingProgram::draw_mode_13h_quarters() {
  pc::Regs r;
  r.ax = 0x0013;
  m.intr(0x10, r);
  const uint8_t colours[4][3] = {{63, 0, 0}, {0, 63, 0}, {0, 0, 63}, {63, 63, 0}};
  // The DAC index advances by itself after each red, green, blue triple, so the loop fills entries
  // 1 to 4.
  m.outb(0x3C8, 1);
  for (const auto& c : colours)
    for (uint8_t v : c) m.outb(0x3C9, v);
  // Each pixel gets its quarter's entry: x = 200, y = 150 gives 1 + 1 + 2 = 4, yellow.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      m.mem.write8(0xA0000 + uint32_t(y * 320 + x), uint8_t(1 + (x >= 160) + 2 * (y >= 100)));
}

void PollingProgram::setup_mouse() {
  pc::Regs r;
  r.ax = 0x0000;
  m.intr(0x33, r);
  r = {};
  r.ax = 0x0007;
  r.cx = 0;
  r.dx = 1248;
  m.intr(0x33, r);
  r = {};
  r.ax = 0x0008;
  r.cx = 0;
  r.dx = 928;
  m.intr(0x33, r);
}

void PollingProgram::set_mouse(uint16_t x, uint16_t y) {
  pc::Regs r;
  r.ax = 0x0004;
  r.cx = x;
  r.dx = y;
  m.intr(0x33, r);
}

void PollingProgram::run() {
  for (;;) {
    pc::Regs r;
    r.ax = 0x0100;
    m.intr(0x16, r);
    // INT 16h 01h only peeks, and a clear zero flag means a key waits. The cleared registers then
    // select function 00h, which removes it.
    if (!r.zf) {
      r = {};
      m.intr(0x16, r);
      keys.push_back(r.ax);
      if ((r.ax & 0xFF) == 0x1B) m.end_process(0);
    }
    r = {};
    r.ax = 0x0003;
    m.intr(0x33, r);
    buttons = r.bx;
    mouse_x = r.cx;
    mouse_y = r.dx;
    // The first loop lets a retrace already under way finish and the second waits for the next to
    // begin, so one retrace cannot serve two passes.
    while (m.inb(0x3DA) & 0x08) {
    }
    while (!(m.inb(0x3DA) & 0x08)) {
    }
    ++passes;
    // The hook runs last, so it sees this pass's mouse state, keys and count.
    if (each_pass) each_pass(*this);
  }
}

}  // namespace testing_support
