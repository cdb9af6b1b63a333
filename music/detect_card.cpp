// SPDX-License-Identifier: MIT
#include "music/detect_card.h"

#include "base/dos_calls.h"
#include "base/program_memory.h"
#include "music/detect_env.h"
#include "music/gus_regs.h"
#include "music/sb_dsp.h"
#include "music/timer_irq.h"
#include "pc/layout.h"

namespace music {

namespace {

constexpr uint16_t kGusFirst = 0x220;
constexpr uint16_t kGusLast = 0x260;
constexpr uint16_t kSbFirst = 0x210;
constexpr uint16_t kSbLast = 0x280;
constexpr uint16_t kPortStep = 0x10;
constexpr uint8_t kProbeIrqs[] = {7, 5, 2, 10};
constexpr uint8_t kProbeDmas[] = {1, 3, 0};

constexpr uint8_t kGusReset = 0x4C;
constexpr uint8_t kDspVersion = 0xE1;
constexpr uint8_t kDspForceIrq = 0xF2;
constexpr uint8_t kDspTimeConstant = 0x40;
constexpr uint8_t kDspInput8 = 0x24;
constexpr uint8_t kDspReady = 0xAA;
constexpr uint8_t kMixerIrqSelect = 0x80;
constexpr uint8_t kMixerDmaSelect = 0x81;
constexpr uint8_t kDmaSingleWrite = 0x44;  // single, increment, no auto-init, card to memory

// wait_ticks gives up when the tick count stands still (the timer routine
// replaced, no BIOS timer): three changes take at most 165 ms.
constexpr pc::Nanos kWaitTicksLimit = pc::kSecond;
constexpr uint32_t kWaitTicksPasses = 1000000;

uint32_t bios_ticks(const Program& p) {
  return p.m.mem.r32(pc::FarPtr{pc::layout::kBdaSeg, pc::layout::kTickCountOff});
}

// Mixer register 80h: bits 0-3 name the IRQ; any other value gives 5.
uint8_t irq_from_mixer(uint8_t value) {
  switch (value & 0x0F) {
    case 1: return 2;
    case 2: return 5;
    case 4: return 7;
    case 8: return 10;
    default: return 5;
  }
}

// Mixer register 81h AND 0Bh: 8 gives 3, more than 8 gives 1, 1 gives 0; any other value 1.
uint8_t dma_from_mixer(uint8_t value) {
  const uint8_t v = value & 0x0B;
  if (v == 8) return 3;
  if (v > 8) return 1;
  if (v == 1) return 0;
  return 1;
}

pc::FarPtr probe_entry(Program& p) {
  CardState& c = p.music.card;
  if (c.probe_isr_entry.seg == 0) {
    c.probe_isr_entry = p.m.add_routine(
        frame::memory::kCodeSeg,
        [&p](pc::Regs&) {
          CardState& card = p.music.card;
          p.m.inb(uint16_t(card.sb_port + kDspReadStatus));
          send_eoi(p, card.installed_irq);
          card.probe_seen = 1;
        },
        "player sb probe isr");
  }
  return c.probe_isr_entry;
}

bool probe_gus_list(Program& p, uint16_t from, uint16_t& found) {
  for (uint32_t port = from; port <= kGusLast; port += kPortStep) {
    if (gus_probe(p, uint16_t(port))) {
      found = uint16_t(port);
      return true;
    }
  }
  return false;
}

}  // namespace

void wait_ticks(Program& p) {
  const pc::Nanos start = p.m.now();
  uint32_t last = bios_ticks(p);
  int changes = 0;
  for (uint32_t pass = 0; changes < 3 && pass < kWaitTicksPasses; ++pass) {
    if (p.m.now() - start >= kWaitTicksLimit) break;
    p.m.idle();
    const uint32_t now = bios_ticks(p);
    if (now != last) {
      last = now;
      ++changes;
    }
  }
}

bool gus_probe(Program& p, uint16_t port) {
  p.music.card.gus_port = port;
  gus_write_byte(p, kGusReset, 0x00);
  gus_delay(p);
  gus_delay(p);
  gus_write_byte(p, kGusReset, 0x01);
  gus_delay(p);
  gus_delay(p);
  gus_poke(p, 0x000, 0xAA);
  gus_poke(p, 0x100, 0x55);
  return gus_peek(p, 0x000) != 0xFF;
}

uint16_t detect_gus(Program& p) {
  const UltrasndSettings u = parse_ultrasnd(p);
  const bool given =
      u.port != kPortNotGiven && u.playback_dma != kFieldNotGiven && u.gus_irq != kFieldNotGiven;
  uint16_t found = 0;
  if (given) {
    if (gus_probe(p, u.port)) return u.port;
    // A port on the list goes on upwards from it, as the card's own list
    // does; any other port (above 260h, off the 10h steps) was one try:
    // counting upwards from it would probe the whole port space.
    const bool on_list = u.port <= kGusLast && (u.port & 0x0F) == 0;
    const uint16_t from = on_list ? uint16_t(u.port + kPortStep) : kGusFirst;
    if (probe_gus_list(p, from, found)) return found;
  } else if (probe_gus_list(p, kGusFirst, found)) {
    return found;
  }
  p.music.card.gus_port = 0;
  return 0;
}

bool sb_reset_answers(Program& p, uint16_t port) {
  p.music.card.sb_port = port;
  dsp_reset(p);
  return dsp_read(p) == kDspReady;
}

bool probe_irq(Program& p, uint8_t irq) {
  CardState& c = p.music.card;
  p.m.inb(uint16_t(c.sb_port + kDspReadStatus));
  install_irq(p, irq, probe_entry(p));
  c.probe_seen = 0;
  dsp_write(p, kDspForceIrq);
  wait_ticks(p);
  remove_irq(p);
  return c.probe_seen != 0;
}

bool probe_dma(Program& p, uint8_t channel) {
  CardState& c = p.music.card;
  install_irq(p, c.sb_irq, probe_entry(p));
  const pc::FarPtr target{frame::memory::kDataSeg, frame::memory::kProbeByteOff};
  p.m.mem.w8(target, 1);
  program_dma(p, channel, target.linear(), 0, uint8_t(kDmaSingleWrite + channel));
  c.probe_seen = 0;
  dsp_write(p, kDspTimeConstant);
  dsp_write(p, 0xA6);  // 11,111 Hz
  dsp_write(p, kDspInput8);
  dsp_write(p, 0);
  dsp_write(p, 0);
  wait_ticks(p);
  remove_irq(p);
  p.m.outb(0x0A, uint8_t(channel + 4));  // mask the channel
  dsp_reset(p);
  return c.probe_seen != 0;
}

bool detect_sb(Program& p) {
  CardState& c = p.music.card;
  PlayerState& s = p.music.player;
  const BlasterSettings b = parse_blaster(p);
  // An IRQ past 15 or a channel past 3 names nothing the PICs or the DMA
  // controller have: such a field counts as not given, so the card is probed
  // (keeping the low bits would put the card's routine on the timer's or the
  // keyboard's vector for I16 or I17).
  const bool irq_given = b.irq != kFieldNotGiven && b.irq < 16;
  const bool dma_given = b.dma != kFieldNotGiven && b.dma < 4;
  if (b.port != kPortNotGiven && irq_given && dma_given && b.type != kFieldNotGiven) {
    // A complete variable is trusted.
    c.sb_port = b.port;
    c.sb_irq = b.irq;
    c.sb_dma = b.dma;
    if (b.type < 4) s.stereo = 0;
    return true;
  }

  bool found = false;
  for (uint32_t port = kSbFirst; port <= kSbLast && !found; port += kPortStep)
    found = sb_reset_answers(p, uint16_t(port));
  if (!found) return false;

  dsp_write(p, kDspVersion);
  const uint8_t major = dsp_read(p);
  dsp_read(p);  // the minor version, not needed
  if (major < 3) {
    s.stereo = 0;
  } else {
    const uint8_t irq_select = mixer_read(p, kMixerIrqSelect);
    const uint8_t dma_select = mixer_read(p, kMixerDmaSelect);
    if (!(irq_select == 0xFF && dma_select == 0xFF)) {
      c.sb_irq = irq_from_mixer(irq_select);
      c.sb_dma = dma_from_mixer(dma_select);
      return true;
    }
  }

  found = false;
  for (uint8_t irq : kProbeIrqs) {
    if (probe_irq(p, irq)) {
      c.sb_irq = irq;
      found = true;
      break;
    }
  }
  if (!found) return false;
  for (uint8_t dma : kProbeDmas) {
    if (probe_dma(p, dma)) {
      c.sb_dma = dma;
      return true;
    }
  }
  return false;
}

void detect_card(Program& p) {
  PlayerState& s = p.music.player;
  s.stereo = 1;
  if (const uint16_t port = detect_gus(p)) {
    gus_init(p, port);
    s.card = kCardGus;
    return;
  }
  if (detect_sb(p)) {
    s.card = kCardSb;
    return;
  }
  frame::dos::print(p.m, "Sorry, no sound card detected\r\n");
  s.card = kCardNone;
}

}  // namespace music
