// SPDX-License-Identifier: MIT
// The first-run probes of the setup dialog on the stand-in PC with each card:
// probe_gus walks 210h-270h for a GF1 that keeps a DRAM byte; probe_sound_blaster
// finds a DSP that resets and listens for its interrupt on lines 2, 3, 5 and 7
// only, then puts the vectors and the master mask back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/frame.h"
#include "pc/layout.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

using pc::CardKind;

struct ProbeCase {
  const char* name;
  CardKind card;
  uint16_t port;
  int irq;
  bool gus, sb;
  uint8_t line;  // the line the Sound Blaster probe saw
};

class FirstRunProbes : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(FirstRunProbes, FindTheCardAndLeaveTheMachineAsBefore) {
  const ProbeCase& c = GetParam();
  SoundRig rig({.card = c.card,
                .own_env = true,
                .sb_irq = c.irq,
                .sb_port = c.card == CardKind::Gus ? uint16_t(0x220) : c.port,
                .gus_port = c.card == CardKind::Gus ? c.port : uint16_t(0x240)});
  Program& p = *rig.p;
  // Counts the BIOS's IRQ 9 entries, then goes on to its routine: a card on
  // the bus's IRQ 2 line is heard through them.
  int irq9_entries = 0;
  const pc::FarPtr bios_irq9 = rig.m->vector(0x71);
  rig.m->set_interrupt(0x71, pc::layout::kBiosSeg, [&](pc::Regs& r) {
    ++irq9_entries;
    rig.m->call(bios_irq9, r);
  });
  const SoundRig::MachineSnapshot before = rig.snapshot();
  EXPECT_EQ(frame::probe_gus(p), c.gus);
  EXPECT_EQ(frame::probe_sound_blaster(p), c.sb);
  EXPECT_EQ(p.frame.probe_detected_line, c.line);
  const SoundRig::MachineSnapshot after = rig.snapshot();
  EXPECT_EQ(after.vectors, before.vectors);
  EXPECT_EQ(after.master_mask, before.master_mask);
  EXPECT_EQ(after.slave_mask, before.slave_mask);
  EXPECT_EQ(irq9_entries > 0, c.sb && (c.irq == 2 || c.irq == 9));
  EXPECT_EQ(rig.m->pic.in_service(0), 0);
  EXPECT_EQ(rig.m->pic.in_service(1), 0);
}

INSTANTIATE_TEST_SUITE_P(
    sound_first_run, FirstRunProbes,
    ::testing::Values(ProbeCase{"NoCard", CardKind::None, 0x220, 5, false, false, 0},
                      ProbeCase{"Gus220", CardKind::Gus, 0x220, 5, true, false, 0},
                      ProbeCase{"Gus240", CardKind::Gus, 0x240, 5, true, false, 0},
                      ProbeCase{"Gus260", CardKind::Gus, 0x260, 5, true, false, 0},
                      ProbeCase{"Sb220Irq7", CardKind::Sb, 0x220, 7, false, true, 7},
                      ProbeCase{"SbPro240Irq5", CardKind::SbPro, 0x240, 5, false, true, 5},
                      ProbeCase{"Sb16At260Irq5", CardKind::Sb16, 0x260, 5, false, true, 5},
                      ProbeCase{"Sb220Irq3", CardKind::Sb, 0x220, 3, false, true, 3},
                      // The bus's IRQ 2 arrives as IRQ 9 and is sent on to the vector
                      // of line 2; a card set to 9 is on that same line.
                      ProbeCase{"Sb220Irq2", CardKind::Sb, 0x220, 2, false, true, 2},
                      ProbeCase{"SbPro220Irq9", CardKind::SbPro, 0x220, 9, false, true, 2},
                      // Line 10 is not among those listened to: no Sound Blaster.
                      ProbeCase{"Sb16Irq10Unheard", CardKind::Sb16, 0x220, 10, false, false, 0}),
    CaseName());

}  // namespace
}  // namespace sound_test
