// SPDX-License-Identifier: MIT
#include "base/timed_wait.h"

#include "base/program.h"

namespace frame {

namespace {
constexpr uint32_t kDayUnits = 24u * 60u * 60u * 128u;
}  // namespace

uint32_t read_clock_value(Program& p) {
  pc::Regs r;
  r.ax = 0x2C00;
  p.m.intr(0x21, r);
  uint32_t seconds = r.dh();
  uint32_t hundredths = r.dl();
  uint32_t minutes = uint32_t(r.ch()) * 60 + r.cl();
  // (seconds x 256 + hundredths) >> 1, plus 7,680 for every minute.
  return minutes * 60 * 128 + ((seconds * 256 + hundredths) >> 1);
}

void wait_or_skip(Program& p, uint32_t length) {
  const uint32_t start = read_clock_value(p);
  for (;;) {
    // Counted from the start so that midnight neither ends the wait at once
    // nor makes it last forever.
    uint32_t now = read_clock_value(p);
    uint32_t elapsed = now >= start ? now - start : now + kDayUnits - start;
    if (length < elapsed) return;

    pc::Regs k;
    k.ax = 0x0100;
    p.m.intr(0x16, k);
    if (!k.zf) {
      k.ax = 0x0000;
      p.m.intr(0x16, k);  // used up: it reaches nobody else
      return;
    }
    if (p.reader.mouse_present) {
      pc::Regs mouse;
      mouse.ax = 0x0003;
      p.m.intr(0x33, mouse);
      if (mouse.bx != 0) return;
    }
  }
}

}  // namespace frame
