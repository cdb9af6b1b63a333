// SPDX-License-Identifier: MIT
// Interrupt routines and the PC timer: installing and removing the one card
// IRQ routine (vector, PIC mask), the UltraSound's timer routine on INT 08h,
// and the PIT programming for 64 timer interrupts per sequencer tick.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// PIT input clock / divisor = interrupt rate; divisor = 46600 / tempo.
constexpr uint32_t kTimerNumerator = 46600;
constexpr uint8_t kInterruptsPerTick = 64;
constexpr uint16_t kBeepDivisor = 0x0533;

// 8 + q for IRQs 0-7, 70h + (q - 8) for IRQs 8-15.
uint8_t irq_vector_of(uint8_t irq);
// 21h for IRQs 0-7, A1h for IRQs 8-15.
uint16_t irq_mask_port_of(uint8_t irq);
// PIT channel 0 divisor for a tempo (0 for tempo 0: no rate).
uint16_t timer_divisor(uint8_t tempo);

// Saves the IRQ's vector and mask byte, writes the routine's address and
// unmasks the line (bit q AND 7 of the mask port; the cascade is left alone).
void install_irq(Program& p, uint8_t irq, pc::FarPtr routine);
// Puts back the saved mask byte and vector; nothing when none was installed.
void remove_irq(Program& p);
// The end of interrupt for a card IRQ: port A0h first when it is 8 or above, then 20h.
void send_eoi(Program& p, uint8_t irq);

// INT 08h: save the vector and point it at timer_isr (the group counter
// starts at 0: the first group is 256 interrupts long), and put it back.
void install_timer_isr(Program& p);
void remove_timer_isr(Program& p);

// Channel 0 at 46600 / tempo, 64 interrupts to the tick; channel 2 waits.
void timer_start(Program& p, uint8_t tempo);
// Channel 0 back to 65536 (18.2 Hz), channel 2 to the beep divisor.
void timer_restore(Program& p);
// One timer interrupt: every 64th runs a tick while playing; then the EOI.
void timer_isr(Program& p);

}  // namespace music
