// SPDX-License-Identifier: MIT
// The system BIOS's routines for the hardware interrupts no driver claims, as
// an AT has them: each ends the interrupt at its controllers, so a stray or
// unclaimed request never leaves a line in service. IRQ 9 (INT 71h), where the
// bus's IRQ 2 line arrives on an AT, is sent on to INT 0Ah, the vector of IRQ 2
// on the first PC, after the end of interrupt at the second controller; the
// routine behind INT 0Ah ends it at the first.
#pragma once

namespace pc {

class Machine;

void install_bios_interrupts(Machine& m);

}  // namespace pc
