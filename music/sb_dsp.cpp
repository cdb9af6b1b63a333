// SPDX-License-Identifier: MIT
// Port offsets and commands from Creative's public DSP documentation.
#include "music/sb_dsp.h"

namespace music {

namespace {

constexpr uint16_t kMixerIndex = 0x04;
constexpr uint16_t kMixerData = 0x05;
constexpr uint16_t kReset = 0x06;
constexpr uint16_t kReadData = 0x0A;
constexpr uint16_t kWrite = 0x0C;

constexpr uint16_t kDmaMask = 0x0A;
constexpr uint16_t kDmaMode = 0x0B;
constexpr uint16_t kDmaFlipFlop = 0x0C;
constexpr uint16_t kDmaPage[4] = {0x87, 0x83, 0x81, 0x82};

uint16_t port(const Program& p, uint16_t offset) {
  return uint16_t(p.music.card.sb_port + offset);
}

}  // namespace

bool dsp_write(Program& p, uint8_t value) {
  for (uint32_t i = 0; i < kDspPolls; ++i) {
    if (!(p.m.inb(port(p, kWrite)) & 0x80)) {
      p.m.outb(port(p, kWrite), value);
      return true;
    }
  }
  return false;
}

uint8_t dsp_read(Program& p) {
  for (uint32_t i = 0; i < kDspPolls; ++i)
    if (p.m.inb(port(p, kDspReadStatus)) & 0x80) return p.m.inb(port(p, kReadData));
  return 0;
}

void dsp_reset(Program& p) {
  p.m.outb(port(p, kReset), 1);
  // The DSP needs the reset line high for a few microseconds; the program
  // counts a byte register down meanwhile, which takes no bus time.
  p.m.outb(port(p, kReset), 0);
}

uint8_t mixer_read(Program& p, uint8_t index) {
  p.m.outb(port(p, kMixerIndex), index);
  return p.m.inb(port(p, kMixerData));
}

void mixer_write(Program& p, uint8_t index, uint8_t value) {
  p.m.outb(port(p, kMixerIndex), index);
  p.m.outb(port(p, kMixerData), value);
}

void program_dma(Program& p, uint8_t channel, uint32_t physical, uint16_t count, uint8_t mode) {
  const uint8_t c = channel & 3;
  const uint16_t address_port = uint16_t(2 * c);
  pc::Machine& m = p.m;
  m.outb(kDmaMask, uint8_t(c + 4));
  m.outb(kDmaFlipFlop, 0);
  m.outb(kDmaMode, mode);
  m.outb(address_port, uint8_t(physical));
  m.outb(address_port, uint8_t(physical >> 8));
  m.outb(uint16_t(address_port + 1), uint8_t(count));
  m.outb(uint16_t(address_port + 1), uint8_t(count >> 8));
  m.outb(kDmaPage[c], uint8_t((physical >> 16) & 0x0F));
  m.outb(kDmaMask, c);
}

}  // namespace music
