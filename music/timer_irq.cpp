// SPDX-License-Identifier: MIT
#include "music/timer_irq.h"

#include "base/program_memory.h"
#include "music/player.h"

namespace music {

namespace {

// Routes hardware interrupts to the player in two separate ways: a card IRQ routine handed in by
// the caller, and a timer routine on INT 08h that counts interrupts and runs player_service. The
// old vectors, the old mask byte and the interrupt count are kept in CardState, so a remove
// depends on its install having run. timer_start and timer_restore program only the PIT; the INT
// 08h vector is changed by install_timer_isr and remove_timer_isr alone.
constexpr uint16_t kPicMasterCommand = 0x20;
constexpr uint16_t kPicSlaveCommand = 0xA0;
constexpr uint8_t kEoi = 0x20;
constexpr uint8_t kTimerVector = 0x08;
constexpr uint16_t kPitChannel0 = 0x40;
constexpr uint16_t kPitChannel2 = 0x42;
constexpr uint16_t kPitControl = 0x43;

pc::FarPtr timer_entry(Program& p) {
  CardState& c = p.music.card;
  // Segment 0 means not registered yet, so repeated installs share one routine. It holds p by
  // reference: p must stay in place while the routine can run.
  if (c.timer_isr_entry.seg == 0) {
    c.timer_isr_entry = p.m.add_routine(
        frame::memory::kCodeSeg, [&p](pc::Regs&) { timer_isr(p); }, "player timer isr");
  }
  return c.timer_isr_entry;
}

}  // namespace

uint8_t irq_vector_of(uint8_t irq) {
  irq &= 15;
  // IRQ 5 gives 0Dh; IRQ 10 gives 70h + 2 = 72h.
  return irq < 8 ? uint8_t(8 + irq) : uint8_t(0x70 + irq - 8);
}

uint16_t irq_mask_port_of(uint8_t irq) {
  return (irq & 15) < 8 ? 0x21 : 0xA1;
}

uint16_t timer_divisor(uint8_t tempo) {
  // Tempo 125 gives 372, the fraction dropped; even tempo 1 gives 46600, which fits 16 bits.
  return tempo == 0 ? 0 : uint16_t(kTimerNumerator / tempo);
}

void install_irq(Program& p, uint8_t irq, pc::FarPtr routine) {
  pc::Machine& m = p.m;
  CardState& c = p.music.card;
  c.installed_irq = uint8_t(irq & 15);
  c.irq_vector = irq_vector_of(c.installed_irq);
  c.irq_mask_port = irq_mask_port_of(c.installed_irq);
  c.saved_irq_vector = m.vector(c.irq_vector);
  m.set_vector(c.irq_vector, routine);
  m.cli();
  c.saved_irq_mask = m.inb(c.irq_mask_port);
  // The vector is already in place when the line opens. IRQ 10 clears bit 2 at port A1h: a mask of
  // FFh becomes FBh.
  m.outb(c.irq_mask_port, uint8_t(c.saved_irq_mask & ~(1u << (c.installed_irq & 7))));
  m.sti();
  c.irq_saved = 1;
}

void remove_irq(Program& p) {
  CardState& c = p.music.card;
  // Only values some install_irq saved are put back: with nothing saved the
  // record's zeros would overwrite vector 0 and a mask.
  if (!c.irq_saved) return;
  p.m.outb(c.irq_mask_port, c.saved_irq_mask);
  p.m.set_vector(c.irq_vector, c.saved_irq_vector);
}

void send_eoi(Program& p, uint8_t irq) {
  if (irq >= 8) p.m.outb(kPicSlaveCommand, kEoi);
  p.m.outb(kPicMasterCommand, kEoi);
}

void install_timer_isr(Program& p) {
  CardState& c = p.music.card;
  const pc::FarPtr entry = timer_entry(p);
  c.timer_group_counter = 0;
  p.m.cli();
  c.saved_timer_vector = p.m.vector(kTimerVector);
  p.m.set_vector(kTimerVector, entry);
  c.timer_saved = 1;
  p.m.sti();
}

void remove_timer_isr(Program& p) {
  CardState& c = p.music.card;
  if (!c.timer_saved) return;
  p.m.set_vector(kTimerVector, c.saved_timer_vector);
}

void timer_start(Program& p, uint8_t tempo) {
  const uint16_t divisor = timer_divisor(tempo);
  if (divisor == 0) return;  // tempo 0 has no rate: the timer keeps the one it has
  pc::Machine& m = p.m;
  m.cli();
  // A full group, set with interrupts off, so the first tick at the new rate is not cut short.
  p.music.card.timer_group_counter = kInterruptsPerTick;
  m.outb(kPitControl, 0x34);  // channel 0, low then high byte, mode 2
  m.outb(kPitChannel0, uint8_t(divisor));
  m.outb(kPitChannel0, uint8_t(divisor >> 8));
  m.outb(kPitControl, 0x90);  // channel 2, low byte only, mode 0: no count follows
  m.sti();
}

void timer_restore(Program& p) {
  pc::Machine& m = p.m;
  m.cli();
  m.outb(kPitChannel0, 0);  // 65536: channel 0 keeps its control word
  m.outb(kPitChannel0, 0);
  m.outb(kPitControl, 0xB6);  // channel 2, low then high byte, mode 3
  m.outb(kPitChannel2, uint8_t(kBeepDivisor));
  m.outb(kPitChannel2, uint8_t(kBeepDivisor >> 8));
  m.sti();
}

void timer_isr(Program& p) {
  CardState& c = p.music.card;
  // The count is 8 bits wide, so a start value of 0 wraps to 255 instead of ending the group.
  c.timer_group_counter = uint8_t(c.timer_group_counter - 1);
  if (c.timer_group_counter == 0) {
    c.timer_group_counter = kInterruptsPerTick;
    if (p.music.player.playing) player_service(p);
  }
  // The saved INT 08h routine is not called from here, so this routine must end the interrupt
  // itself, also when no tick ran.
  p.m.outb(kPicMasterCommand, kEoi);
}

}  // namespace music
