// SPDX-License-Identifier: MIT
// The PIT programming, the IRQ install and removal, the timer routine's tick
// groups, and the machine as the player leaves it after stop_music.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/program_memory.h"
#include "music/player.h"
#include "music/processor_timing.h"
#include "music/timer_irq.h"
#include "pc/bios_timer.h"
#include "pc/layout.h"
#include "pc/pit.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

using pc::CardKind;

struct TempoCase {
  const char* name;
  uint8_t tempo;
  uint16_t divisor;
};

class TimerStart : public ::testing::TestWithParam<TempoCase> {};

TEST_P(TimerStart, ProgramsChannel0ForTheTempo) {
  const TempoCase& c = GetParam();
  SoundRig rig({.card = CardKind::None, .own_env = true});
  rig.m->trace.capture(true);
  music::timer_start(*rig.p, c.tempo);
  char lo[32], hi[32];
  std::snprintf(lo, sizeof lo, "outb 0040 %02x", c.divisor & 0xFF);
  std::snprintf(hi, sizeof hi, "outb 0040 %02x", c.divisor >> 8);
  EXPECT_EQ(rig.m->trace.lines(),
            (std::vector<std::string>{"outb 0043 34", lo, hi, "outb 0043 90"}));
  EXPECT_EQ(rig.m->pit().divisor(0), c.divisor);
  EXPECT_EQ(rig.m->pit().mode(0), 2);
  EXPECT_EQ(rig.p->music.card.timer_group_counter, 64);

  rig.m->trace.clear();
  music::timer_restore(*rig.p);
  EXPECT_EQ(rig.m->trace.lines(),
            (std::vector<std::string>{"outb 0040 00", "outb 0040 00", "outb 0043 b6",
                                      "outb 0042 33", "outb 0042 05"}));
  EXPECT_EQ(rig.m->pit().divisor(0), 65536u);
  EXPECT_EQ(rig.m->pit().divisor(2), 0x0533u);
  EXPECT_EQ(rig.m->pit().mode(2), 3);
}

INSTANTIATE_TEST_SUITE_P(sound_timer, TimerStart,
                         ::testing::Values(TempoCase{"Tempo125", 125, 372},
                                           TempoCase{"Tempo255", 255, 182},
                                           TempoCase{"Tempo32", 32, 1456}),
                         CaseName());

struct IrqCase {
  const char* name;
  uint8_t irq;
  uint8_t vector;
  int chip;  // 0 master (21h), 1 slave (A1h)
  uint8_t bit;
};

class InstallIrq : public ::testing::TestWithParam<IrqCase> {};

TEST_P(InstallIrq, SetsTheVectorAndOneMaskBit) {
  const IrqCase& c = GetParam();
  SoundRig rig({.card = CardKind::None, .own_env = true});
  const SoundRig::MachineSnapshot before = rig.snapshot();
  const uint8_t other_before = rig.m->pic.mask(1 - c.chip);
  // Set the bit first, so that clearing it shows.
  const uint16_t mask_port = c.chip ? 0xA1 : 0x21;
  rig.m->io.out8(mask_port, uint8_t(rig.m->pic.mask(c.chip) | (1 << c.bit)));
  const uint8_t mask_before = rig.m->pic.mask(c.chip);
  const pc::FarPtr routine = rig.m->add_routine(frame::memory::kCodeSeg, [](pc::Regs&) {});
  music::install_irq(*rig.p, c.irq, routine);
  EXPECT_EQ(rig.m->vector(c.vector), routine);
  EXPECT_EQ(rig.m->pic.mask(c.chip), uint8_t(mask_before & ~(1 << c.bit)));
  EXPECT_EQ(rig.m->pic.mask(1 - c.chip), other_before) << "the other chip's mask changed";
  EXPECT_TRUE(rig.m->interrupts_enabled());
  music::remove_irq(*rig.p);
  EXPECT_EQ(rig.m->pic.mask(c.chip), mask_before);
  EXPECT_EQ(rig.snapshot().vectors, before.vectors);
  music::remove_irq(*rig.p);  // twice: the same values again
  EXPECT_EQ(rig.m->pic.mask(c.chip), mask_before);
  EXPECT_EQ(rig.snapshot().vectors, before.vectors);
}

INSTANTIATE_TEST_SUITE_P(sound_timer, InstallIrq,
                         ::testing::Values(IrqCase{"Irq2", 2, 0x0A, 0, 2},
                                           IrqCase{"Irq5", 5, 0x0D, 0, 5},
                                           IrqCase{"Irq7", 7, 0x0F, 0, 7},
                                           IrqCase{"Irq10", 10, 0x72, 1, 2},
                                           IrqCase{"Irq15", 15, 0x77, 1, 7}),
                         CaseName());

TEST(sound_timer, RemoveWithNothingInstalledTouchesNothing) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  const SoundRig::MachineSnapshot before = rig.snapshot();
  music::remove_irq(*rig.p);
  EXPECT_EQ(rig.snapshot(), before);
}

s3m::Module one_note_module() {
  s3m::Module m;
  m.channels = s3m::Module::default_channels(2);
  s3m::Sample s;
  s.data = s3m::square_wave(4000);
  s.looped = true;
  s.loop_end = 4000;
  m.instruments.push_back(s);
  m.patterns.resize(1);
  m.patterns[0].cells = {{.row = 0, .note = s3m::note(4, 0), .instrument = 1}};
  m.orders = {0};
  return m;
}

// Two stops in a row leave the vectors, the PIC masks and the timer as they
// were before the start.
std::string card_case_name(const ::testing::TestParamInfo<CardKind>& kind) {
  static const char* const kNames[] = {"None", "Sb", "SbPro", "Sb16", "Gus"};
  return kNames[int(kind.param)];
}

class StopTwice : public ::testing::TestWithParam<CardKind> {};

TEST_P(StopTwice, LeavesTheMachineAsBeforeTheStart) {
  SoundRig rig({.card = GetParam()});
  rig.put_module(one_note_module());
  const SoundRig::MachineSnapshot before = rig.snapshot();
  rig.start();
  ASSERT_NE(rig.p->music.player.card, music::kCardNone);
  rig.run_for(300 * pc::kMilli);
  rig.stop();
  rig.stop();
  const SoundRig::MachineSnapshot after = rig.snapshot();
  EXPECT_EQ(after.vectors, before.vectors);
  EXPECT_EQ(after.master_mask, before.master_mask);
  EXPECT_EQ(after.slave_mask, before.slave_mask);
  EXPECT_EQ(after.pit0, before.pit0);
  if (GetParam() == CardKind::Gus) {
    EXPECT_EQ(after.pit2, 0x0533u);
  } else {
    EXPECT_EQ(after.pit2, before.pit2) << "the Sound Blaster leaves the timer alone";
  }
  // The machine goes on as before: the BIOS counts ticks again.
  auto* bios = rig.m->find<pc::BiosTimer>();
  const uint32_t ticks = bios->ticks();
  rig.run_for(200 * pc::kMilli);
  EXPECT_GE(bios->ticks(), ticks + 3);
}

INSTANTIATE_TEST_SUITE_P(sound_timer, StopTwice,
                         ::testing::Values(CardKind::Sb, CardKind::SbPro, CardKind::Sb16,
                                           CardKind::Gus),
                         card_case_name);

// With the UltraSound the timer routine owns INT 08h: 64 interrupts make a
// tick (50.1 ticks a second at tempo 125) and the BIOS tick count stands still.
TEST(sound_timer, GusTicksComeEvery64TimerInterrupts) {
  SoundRig rig({.card = CardKind::Gus});
  rig.put_module(one_note_module());
  rig.start();
  auto* bios = rig.m->find<pc::BiosTimer>();
  const uint32_t ticks = bios->ticks();
  const uint64_t frames = rig.p->music.player.frame_clock;
  rig.run_for(2 * pc::kSecond);
  const double sequencer_ticks = double(rig.p->music.player.frame_clock - frames) / 441.0;
  EXPECT_NEAR(sequencer_ticks, 2 * 1193182.0 / 372 / 64, 1.0);
  EXPECT_EQ(bios->ticks(), ticks);
  rig.stop();
}

// The first group after the routine is installed is 256 interrupts long;
// timer_start makes it 64.
TEST(sound_timer, FirstGroupAfterInstallingIs256Interrupts) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  music::install_timer_isr(*rig.p);
  rig.p->music.player.playing = 1;
  rig.p->music.player.module.present = false;
  for (int i = 0; i < 255; ++i) music::timer_isr(*rig.p);
  EXPECT_EQ(rig.p->music.card.timer_group_counter, 1);
  music::timer_isr(*rig.p);
  EXPECT_EQ(rig.p->music.card.timer_group_counter, 64);
  rig.p->music.player.playing = 0;
  music::remove_timer_isr(*rig.p);
}

// The timing at the start of player_init: one tick waited for, one counted.
// With the BIOS tick running the stand-in counts about 220,000 passes (a fast
// machine); with the timer's IRQ masked the count is bounded and reads slow.
TEST(sound_processor_timing, CountsThePassesOfOneTick) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  const pc::FarPtr ticks{pc::layout::kBdaSeg, pc::layout::kTickCountOff};
  const uint32_t before = rig.m->mem.r32(ticks);
  const pc::Nanos start = rig.m->now();
  music::time_processor(*rig.p);
  EXPECT_EQ(rig.m->mem.r32(ticks), before + 2);
  EXPECT_LE(rig.m->now() - start, 2 * 54925 * pc::kMicro + 40 * pc::kMicro) << "two ticks at most";
  const music::PlayerState& s = rig.p->music.player;
  EXPECT_GT(s.timing_passes, 200000u);
  EXPECT_LT(s.timing_passes, 240000u);
  EXPECT_EQ(s.measured_mix_rate, 22050);

  rig.m->outb(0x21, uint8_t(rig.m->inb(0x21) | 1));  // the tick stands still
  const pc::Nanos stalled = rig.m->now();
  music::time_processor(*rig.p);
  EXPECT_LE(rig.m->now() - stalled, pc::kSecond + 40 * pc::kMicro);
  EXPECT_EQ(s.timing_passes, 0u);
  EXPECT_EQ(s.measured_mix_rate, 11100);
  EXPECT_EQ(s.samples_per_tick, 441u) << "the rate is not applied";
}

}  // namespace
}  // namespace sound_test
