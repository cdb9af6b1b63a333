// SPDX-License-Identifier: MIT
// A machine with the DMA controller and one Sound Blaster, a capturing host, an
// interrupt routine on the card's line that acknowledges the DSP as the
// program's does, and the DSP access a DOS program uses.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/sound/dma.h"
#include "pc/sound/sound_blaster.h"
#include "pc/sound/sound_cards.h"
#include "tests/pc_sound/capture_host.h"

namespace pc_sound_test {

inline pc::MachineConfig sb_config(pc::CardKind card, int irq = 5, int dma = 1) {
  pc::MachineConfig c;
  c.card = card;
  c.sb_irq = irq;
  c.sb_dma = dma;
  return c;
}

struct SbRig {
  explicit SbRig(pc::MachineConfig config) : m(config) {
    pc::add_sound_devices(m);
    sb = m.find<pc::SoundBlaster>();
    dma = m.find<pc::Dma>();
    base = config.sb_port;
    m.set_host(&host);
    // A bare machine has no timer routine: an unanswered IRQ 0 would stay in
    // service and hold back the card's lower-priority line.
    m.io.out8(0x21, uint8_t(m.io.in8(0x21) | 0x01));
  }

  // Installs a routine on the card's IRQ (master PIC lines only) that reads the
  // read status port when asked to, and sends the end of interrupt.
  void install_irq(bool acknowledge = true) {
    int irq = m.config().sb_irq;
    m.set_interrupt(uint8_t(8 + irq), 0x1000, [this, acknowledge](pc::Regs&) {
      irq_times.push_back(m.now());
      if (acknowledge) m.io.in8(uint16_t(base + 0x0E));
      m.io.out8(0x20, 0x20);
    });
    m.io.out8(0x21, uint8_t(m.io.in8(0x21) & ~(1 << irq)));
  }

  void write(uint8_t v) {
    for (int i = 0; i < 1000; ++i)
      if (!(m.io.in8(uint16_t(base + 0x0C)) & 0x80)) {
        m.io.out8(uint16_t(base + 0x0C), v);
        return;
      }
    ADD_FAILURE() << "DSP write status stays busy";
  }
  // Returns -1 when no byte comes within the polls.
  int read(int polls = 1000) {
    for (int i = 0; i < polls; ++i)
      if (m.io.in8(uint16_t(base + 0x0E)) & 0x80) return m.io.in8(uint16_t(base + 0x0A));
    return -1;
  }
  void reset() {
    m.io.out8(uint16_t(base + 6), 1);
    for (int i = 0; i < 4; ++i) m.io.in8(uint16_t(base + 6));
    m.io.out8(uint16_t(base + 6), 0);
    EXPECT_EQ(read(100), 0xAA);
  }
  uint8_t mixer(uint8_t index) {
    m.io.out8(uint16_t(base + 4), index);
    return m.io.in8(uint16_t(base + 5));
  }
  void set_mixer(uint8_t index, uint8_t value) {
    m.io.out8(uint16_t(base + 4), index);
    m.io.out8(uint16_t(base + 5), value);
  }
  // The program's DMA set-up for one block (count = bytes - 1).
  void program_dma(int ch, uint32_t physical, uint16_t count, uint8_t mode) {
    static constexpr uint16_t kPage[4] = {0x87, 0x83, 0x81, 0x82};
    m.io.out8(0x0A, uint8_t(ch + 4));
    m.io.out8(0x0C, 0);
    m.io.out8(0x0B, uint8_t(mode + ch));
    m.io.out8(uint16_t(2 * ch), uint8_t(physical));
    m.io.out8(uint16_t(2 * ch), uint8_t(physical >> 8));
    m.io.out8(uint16_t(2 * ch + 1), uint8_t(count));
    m.io.out8(uint16_t(2 * ch + 1), uint8_t(count >> 8));
    m.io.out8(kPage[ch], uint8_t(physical >> 16));
    m.io.out8(0x0A, uint8_t(ch));
  }

  pc::Machine m;
  CaptureHost host;
  pc::SoundBlaster* sb = nullptr;
  pc::Dma* dma = nullptr;
  uint16_t base = 0x220;
  std::vector<pc::Nanos> irq_times;
};

}  // namespace pc_sound_test
