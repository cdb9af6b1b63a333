// SPDX-License-Identifier: MIT
// The first-run probes: is there a Gravis UltraSound, or a Sound Blaster whose
// DSP answers and raises an interrupt on line 2, 3, 5 or 7? They only decide
// which message is shown; the player finds the card again on its own.
#include "base/program_memory.h"
#include "frame/frame.h"

namespace frame {

namespace {

void gus_select(Program& p, uint16_t base, uint8_t reg) {
  p.m.outb(uint16_t(base + 0x103), reg);
}

void gus_dram_address(Program& p, uint16_t base, uint32_t address) {
  gus_select(p, base, 0x43);
  p.m.outw(uint16_t(base + 0x104), uint16_t(address));
  gus_select(p, base, 0x44);
  p.m.outb(uint16_t(base + 0x105), uint8_t(address >> 16));
}

bool gus_answers(Program& p, uint16_t base) {
  gus_select(p, base, 0x4C);
  p.m.outb(uint16_t(base + 0x105), 0x00);  // GF1 held in reset
  for (int i = 0; i < 14; ++i) p.m.inb(0x300);
  gus_select(p, base, 0x4C);
  p.m.outb(uint16_t(base + 0x105), 0x01);  // GF1 runs
  gus_dram_address(p, base, 0x000);
  p.m.outb(uint16_t(base + 0x107), 0xAA);
  gus_dram_address(p, base, 0x100);
  p.m.outb(uint16_t(base + 0x107), 0x55);
  gus_dram_address(p, base, 0x000);
  uint8_t got = p.m.inb(uint16_t(base + 0x107));
  gus_select(p, base, 0x4C);
  p.m.outb(uint16_t(base + 0x105), 0x00);
  return got == 0xAA;
}

bool dsp_resets(Program& p, uint16_t base) {
  p.m.outb(uint16_t(base + 6), 1);
  for (int i = 0; i < 4; ++i) p.m.inb(uint16_t(base + 6));
  p.m.outb(uint16_t(base + 6), 0);
  for (int poll = 0; poll < 100; ++poll) {
    if ((p.m.inb(uint16_t(base + 0x0E)) & 0x80) && p.m.inb(uint16_t(base + 0x0A)) == 0xAA)
      return true;
  }
  return false;
}

// The original waited for the DSP without a limit; a card that never gets
// ready must not hang the start, so the wait gives up after this many reads.
constexpr int kDspReadyPolls = 65536;
constexpr int kInterruptPolls = 65536;
constexpr uint8_t kProbeVectors[4] = {0x0A, 0x0B, 0x0D, 0x0F};
constexpr uint8_t kProbeLines[4] = {2, 3, 5, 7};

}  // namespace

bool probe_gus(Program& p) {
  for (uint16_t base = 0x210; base <= 0x270; base = uint16_t(base + 0x10))
    if (gus_answers(p, base)) return true;
  return false;
}

bool probe_sound_blaster(Program& p) {
  uint16_t base = 0;
  for (uint16_t b = 0x210; b <= 0x260 && !base; b = uint16_t(b + 0x10))
    if (dsp_resets(p, b)) base = b;
  if (!base) return false;

  pc::Machine& m = p.m;
  m.cli();
  uint8_t kept_mask = m.inb(0x21);
  m.outb(0x21, 0xFF);
  pc::FarPtr kept[4];
  for (int i = 0; i < 4; ++i) {
    kept[i] = m.vector(kProbeVectors[i]);
    uint8_t line = kProbeLines[i];
    pc::FarPtr at = m.add_routine(
        memory::kCodeSeg,
        [&p, base, line](pc::Regs&) {
          p.frame.probe_detected_line = line;
          p.m.inb(uint16_t(base + 0x0E));  // acknowledges the DSP's interrupt
          p.m.outb(0x20, 0x20);
        },
        "sb probe irq");
    m.set_vector(kProbeVectors[i], at);
  }
  m.outb(0x21, uint8_t(kept_mask & 0x53));
  m.sti();

  p.frame.probe_detected_line = 0;
  for (int i = 0; i < kDspReadyPolls && (m.inb(uint16_t(base + 0x0C)) & 0x80); ++i) m.poll_cost();
  m.outb(uint16_t(base + 0x0C), 0xF2);
  for (int i = 0; i < kInterruptPolls && p.frame.probe_detected_line == 0; ++i) m.poll_cost();

  m.outb(0x21, kept_mask);
  m.cli();
  for (int i = 0; i < 4; ++i) m.set_vector(kProbeVectors[i], kept[i]);
  m.sti();
  return p.frame.probe_detected_line != 0;
}

}  // namespace frame
