// SPDX-License-Identifier: MIT
#include "pc/bios_timer.h"

#include "pc/layout.h"

namespace pc {

using namespace layout;

// Installs an INT 08h routine that advances the tick count, restarting it at 0 and setting the
// midnight flag when a day is full, then calls the current INT 1Ch routine and ends the interrupt
// last. The count lives in the machine's memory, so ticks and set_ticks share it with programs.
BiosTimer::BiosTimer(Machine& m) : m_(m) {
  m.set_interrupt(
      0x1C, kBiosSeg, [](Regs&) {}, "bios user tick");
  m.set_interrupt(
      0x08, kBiosSeg,
      [this](Regs&) {
        uint32_t t = ticks() + 1;
        if (t >= kTicksPerDay) {
          t = 0;
          m_.mem.w8({kBdaSeg, kMidnightFlagOff}, 1);
        }
        set_ticks(t);
        Regs r{};
        m_.call(m_.vector(0x1C), r);
        m_.io.out8(0x20, 0x20);  // end of interrupt
      },
      "bios timer");
}

uint32_t BiosTimer::ticks() const {
  return m_.mem.r32({kBdaSeg, kTickCountOff});
}
void BiosTimer::set_ticks(uint32_t t) {
  m_.mem.w32({kBdaSeg, kTickCountOff}, t);
}

}  // namespace pc
