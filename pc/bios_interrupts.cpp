// SPDX-License-Identifier: MIT
#include "pc/bios_interrupts.h"

#include <string>

#include "pc/layout.h"
#include "pc/machine.h"

namespace pc {

using namespace layout;

namespace {
// Gives the hardware interrupt vectors 08h-0Fh and 70h-77h default routines that do nothing but
// acknowledge the request or, for IRQ 9, pass it on. The routines keep a reference to the machine,
// which must outlive them.
constexpr uint16_t kMasterCommand = 0x20;
constexpr uint16_t kSlaveCommand = 0xA0;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr uint8_t kIrq2Vector = 0x0A;
constexpr uint8_t kIrq9Vector = 0x71;
}  // namespace

void install_bios_interrupts(Machine& m) {
  for (uint8_t line = 0; line < 8; ++line) {
    m.set_interrupt(
        uint8_t(0x08 + line), kBiosSeg, [&m](Regs&) { m.io.out8(kMasterCommand, kEndOfInterrupt); },
        "bios irq " + std::to_string(line));
  }
  for (uint8_t line = 0; line < 8; ++line) {
    const uint8_t vector = uint8_t(0x70 + line);
    // IRQ 9 gets its own routine below.
    if (vector == kIrq9Vector) continue;
    m.set_interrupt(
        vector, kBiosSeg,
        [&m](Regs&) {
          m.io.out8(kSlaveCommand, kEndOfInterrupt);
          m.io.out8(kMasterCommand, kEndOfInterrupt);
        },
        "bios irq " + std::to_string(8 + line));
  }
  m.set_interrupt(
      kIrq9Vector, kBiosSeg,
      [&m](Regs& r) {
        m.io.out8(kSlaveCommand, kEndOfInterrupt);
        // The vector is read at each interrupt, so a driver that takes INT 0Ah later also receives
        // IRQ 9.
        m.call(m.vector(kIrq2Vector), r);  // INT 0Ah: its routine ends it at the first controller
      },
      "bios irq 9 redirect");
}

}  // namespace pc
