// SPDX-License-Identifier: MIT
// The first-run Sound Blaster probe on a DSP that answers its reset but never
// gets ready for a command: the probe gives up, reports no card and leaves
// the interrupt vectors and the mask as it found them.
#include <gtest/gtest.h>

#include "base/program.h"
#include "frame/frame.h"
#include "pc/io_bus.h"
#include "pc/standard_pc.h"

namespace {

// Ports 220h-22Fh: data waiting (22Eh bit 7), the reset answer AAh at 22Ah,
// and a write status (22Ch) that stays busy for ever.
class StuckDsp : public pc::PortHandler {
 public:
  uint8_t in8(uint16_t port) override {
    switch (port & 0x0F) {
      case 0x0A: return 0xAA;
      case 0x0C: ++busy_reads; return 0x80;
      case 0x0E: return 0x80;
      default: return 0xFF;
    }
  }
  void out8(uint16_t, uint8_t) override {}
  long busy_reads = 0;
};

TEST(frame_probes, ADspThatNeverGetsReadyIsNoCardAndTheStartGoesOn) {
  pc::MachineConfig config;
  config.card = pc::CardKind::None;
  auto m = pc::make_standard_pc(config);
  StuckDsp dsp;
  m->io.claim(0x220, 0x10, &dsp);
  data::IssueData issue;
  Program p(*m, issue);
  const uint8_t mask = m->inb(0x21);
  const pc::FarPtr vectors[4] = {m->vector(0x0A), m->vector(0x0B), m->vector(0x0D),
                                 m->vector(0x0F)};
  EXPECT_FALSE(frame::probe_sound_blaster(p));
  EXPECT_GE(dsp.busy_reads, 1000) << "the wait ran, then gave up";
  EXPECT_EQ(m->inb(0x21), mask);
  const uint8_t lines[4] = {0x0A, 0x0B, 0x0D, 0x0F};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(m->vector(lines[i]).seg, vectors[i].seg) << int(lines[i]);
    EXPECT_EQ(m->vector(lines[i]).off, vectors[i].off) << int(lines[i]);
  }
}

}  // namespace
