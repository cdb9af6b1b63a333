// SPDX-License-Identifier: MIT
// The Sound Blaster family: reset answer, status bits, version, the 8-bit
// single-cycle transfers with their interrupt at the block's end, the DAC's
// bytes at the host, the mixer's stereo switch and setup registers.
#include <gtest/gtest.h>

#include "tests/pc_sound/sb_rig.h"

namespace {

using pc::CardKind;
using pc::kMicro;
using pc_sound_test::sb_config;
using pc_sound_test::SbRig;

constexpr uint8_t kOutputMode = 0x48;  // single, increment, memory to card
constexpr uint8_t kInputMode = 0x44;   // single, increment, card to memory

struct Model {
  CardKind card;
  int major, minor;
  bool has_mixer;
  bool speaker_mutes;
};
constexpr Model kModels[] = {
    {CardKind::Sb, 2, 1, false, true},
    {CardKind::SbPro, 3, 2, true, true},
    {CardKind::Sb16, 4, 5, true, false},
};

class pc_sound_sb : public ::testing::TestWithParam<Model> {
 protected:
  SbRig rig{sb_config(GetParam().card)};
};

TEST_P(pc_sound_sb, ResetAnswersAaAfterAShortWait) {
  rig.m.io.out8(0x226, 1);
  rig.m.io.out8(0x226, 0);
  EXPECT_FALSE(rig.m.io.in8(0x22E) & 0x80) << "the answer is not there at once";
  int polls = 0;
  while (!(rig.m.io.in8(0x22E) & 0x80) && polls < 100) ++polls;
  ASSERT_LT(polls, 100) << "the first-run probe polls 100 times";
  EXPECT_EQ(rig.m.io.in8(0x22A), 0xAA);
  EXPECT_FALSE(rig.m.io.in8(0x22E) & 0x80);
}

TEST_P(pc_sound_sb, NoAnswerWithoutTheResetPulse) {
  rig.m.io.out8(0x226, 0);
  EXPECT_EQ(rig.read(200), -1);
}

TEST_P(pc_sound_sb, VersionCommand) {
  rig.reset();
  rig.write(0xE1);
  EXPECT_EQ(rig.read(), GetParam().major);
  EXPECT_EQ(rig.read(), GetParam().minor);
}

TEST_P(pc_sound_sb, WriteStatusBusyBrieflyAfterEachByte) {
  rig.reset();
  rig.m.io.out8(0x22C, 0xD1);
  EXPECT_TRUE(rig.m.io.in8(0x22C) & 0x80);
  int polls = 0;
  while ((rig.m.io.in8(0x22C) & 0x80) && polls < 10) ++polls;
  EXPECT_LT(polls, 10);
  EXPECT_TRUE(rig.sb->speaker_on());
  rig.write(0xD3);
  EXPECT_FALSE(rig.sb->speaker_on());
}

// The player's mono block: time constant D2h (46 us a byte), 1023 bytes.
TEST_P(pc_sound_sb, SingleCycleOutputRaisesIrqWhenTheLastByteIsPlayed) {
  rig.install_irq();
  rig.reset();
  uint8_t* ram = rig.m.mem.ram();
  for (uint32_t i = 0; i < 1024; ++i) ram[0x20000 + i] = uint8_t(i * 7);
  rig.write(0xD1);
  rig.write(0x40);
  rig.write(0xD2);
  rig.program_dma(1, 0x20000, 1022, kOutputMode);
  const pc::Nanos start = rig.m.now();
  rig.write(0x14);
  rig.write(0xFE);
  rig.write(0x03);

  const pc::Nanos end = start + 1023 * 46 * kMicro;
  rig.m.advance_to(end - 10 * kMicro);
  EXPECT_TRUE(rig.irq_times.empty());
  EXPECT_TRUE(rig.sb->transferring());
  rig.m.advance_to(end + 10 * kMicro);
  ASSERT_EQ(rig.irq_times.size(), 1u);
  EXPECT_FALSE(rig.sb->transferring());

  ASSERT_EQ(rig.host.bytes.size(), 1023u);
  for (size_t i = 0; i < 1023; ++i) ASSERT_EQ(rig.host.bytes[i], uint8_t(i * 7)) << i;
  EXPECT_EQ(rig.host.chunks.front().format, (pc::AudioFormat{21739, 1, 8}));
  EXPECT_GT(rig.host.chunks.size(), 5u) << "the bytes reach the host as they are played";
  rig.m.advance_to(end + 100 * pc::kMilli);
  EXPECT_EQ(rig.irq_times.size(), 1u) << "single cycle: one block, one interrupt";
}

TEST_P(pc_sound_sb, SpeakerSwitchOnTheOlderCards) {
  rig.reset();  // the speaker is off after a reset
  rig.m.mem.ram()[0x30000] = 0x10;
  rig.m.mem.ram()[0x30001] = 0xF0;
  rig.program_dma(1, 0x30000, 1, kOutputMode);
  rig.write(0x40);
  rig.write(0x9C);  // 100 us a byte
  rig.write(0x14);
  rig.write(0x01);
  rig.write(0x00);
  rig.m.advance(1 * pc::kMilli);
  ASSERT_EQ(rig.host.bytes.size(), 2u);
  if (GetParam().speaker_mutes)
    EXPECT_EQ(rig.host.bytes, (std::vector<uint8_t>{0x80, 0x80}));
  else
    EXPECT_EQ(rig.host.bytes, (std::vector<uint8_t>{0x10, 0xF0}));
}

// The DMA probe: one byte in at 11,111 Hz into a target the program set to 1.
TEST_P(pc_sound_sb, SingleCycleInputWritesMemory) {
  rig.install_irq();
  rig.reset();
  rig.m.mem.ram()[0x10010] = 1;
  rig.program_dma(1, 0x10010, 0, kInputMode);
  rig.write(0x40);
  rig.write(0xA6);
  rig.write(0x24);
  rig.write(0x00);
  rig.write(0x00);
  rig.m.advance(80 * kMicro);
  EXPECT_TRUE(rig.irq_times.empty());
  rig.m.advance(20 * kMicro);
  EXPECT_EQ(rig.irq_times.size(), 1u);
  EXPECT_EQ(rig.m.mem.ram()[0x10010], 0x80);
  EXPECT_TRUE(rig.host.bytes.empty()) << "input is not output";
}

// The DMA probe on a channel the card does not use: the DSP waits for its own.
TEST_P(pc_sound_sb, InputOnAnotherChannelNeverCompletes) {
  rig.install_irq();
  rig.reset();
  rig.m.mem.ram()[0x10010] = 1;
  rig.program_dma(3, 0x10010, 0, kInputMode);
  rig.write(0x40);
  rig.write(0xA6);
  rig.write(0x24);
  rig.write(0x00);
  rig.write(0x00);
  rig.m.advance(200 * pc::kMilli);
  EXPECT_TRUE(rig.irq_times.empty());
  EXPECT_EQ(rig.m.mem.ram()[0x10010], 1);
  rig.m.io.out8(0x0A, 3 + 4);
  rig.reset();  // the reset ends the waiting transfer
  EXPECT_FALSE(rig.sb->transferring());
}

TEST_P(pc_sound_sb, ForcedInterruptNeedsTheAcknowledgeBeforeTheNext) {
  rig.install_irq(/*acknowledge=*/false);
  rig.reset();
  rig.write(0xF2);
  rig.m.safe_point();
  ASSERT_EQ(rig.irq_times.size(), 1u);
  rig.write(0xF2);
  rig.m.safe_point();
  EXPECT_EQ(rig.irq_times.size(), 1u) << "the line is still up: no new edge";
  rig.m.io.in8(0x22E);
  rig.write(0xF2);
  rig.m.safe_point();
  EXPECT_EQ(rig.irq_times.size(), 2u);
}

// The player's stereo block: 48h with the length, then 91h; the DSP takes no
// commands until the block ends.
TEST_P(pc_sound_sb, HighSpeedOutputWithBlockSize) {
  rig.install_irq();
  rig.reset();
  rig.write(0x40);
  rig.write(0xE9);  // 23 us a byte
  rig.program_dma(1, 0x20000, 1021, kOutputMode);
  rig.write(0x48);
  rig.write(0xFD);
  rig.write(0x03);
  const pc::Nanos start = rig.m.now();
  rig.write(0x91);
  rig.m.io.out8(0x22C, 0xE1);  // ignored in high-speed mode
  const pc::Nanos end = start + 1022 * 23 * kMicro;
  rig.m.advance_to(end - 5 * kMicro);
  EXPECT_TRUE(rig.irq_times.empty());
  rig.m.advance_to(end + 5 * kMicro);
  EXPECT_EQ(rig.irq_times.size(), 1u);
  EXPECT_EQ(rig.host.bytes.size(), 1022u);
  EXPECT_EQ(rig.read(50), -1) << "the version command was not taken";
}

// A program that polls the write status through a high-speed block without a
// safe point still sees it end: the card counts the bus accesses.
TEST_P(pc_sound_sb, HighSpeedBusyEndsForAPollingLoop) {
  rig.reset();
  rig.write(0x40);
  rig.write(0xE9);
  rig.program_dma(1, 0x20000, 99, kOutputMode);
  rig.write(0x48);
  rig.write(0x63);
  rig.write(0x00);
  rig.write(0x91);  // 100 bytes: 2.3 ms
  int polls = 0;
  while ((rig.m.io.in8(0x22C) & 0x80) && polls < 100000) ++polls;
  EXPECT_GT(polls, 2000);
  EXPECT_LT(polls, 3000);
}

TEST_P(pc_sound_sb, ResetStopsATransferWithoutInterrupt) {
  rig.install_irq();
  rig.reset();
  rig.program_dma(1, 0x20000, 1022, kOutputMode);
  rig.write(0x14);
  rig.write(0xFE);
  rig.write(0x03);
  rig.m.advance(10 * pc::kMilli);
  rig.reset();
  rig.m.advance(100 * pc::kMilli);
  EXPECT_TRUE(rig.irq_times.empty());
  EXPECT_LT(rig.host.bytes.size(), 1023u);
}

// Mixer register 0Eh bit 1: stereo on the Pro and the 16, nothing on the SB.
TEST_P(pc_sound_sb, StereoSwitchSetsTheOutputFormat) {
  rig.reset();
  if (GetParam().has_mixer) {
    EXPECT_EQ(rig.mixer(0x0E) & 0x02, 0);
    rig.set_mixer(0x0E, uint8_t((rig.mixer(0x0E) & ~0x22) | 0x22));
    EXPECT_EQ(rig.mixer(0x0E), 0x22);
  } else {
    rig.set_mixer(0x0E, 0x22);
    EXPECT_EQ(rig.mixer(0x0E), 0xFF) << "no mixer on the SB";
  }
  rig.write(0xD1);
  rig.write(0x40);
  rig.write(0xE9);
  rig.program_dma(1, 0x20000, 1021, kOutputMode);
  rig.write(0x48);
  rig.write(0xFD);
  rig.write(0x03);
  rig.write(0x91);
  rig.m.advance(30 * pc::kMilli);
  ASSERT_FALSE(rig.host.chunks.empty());
  pc::AudioFormat expect =
      GetParam().has_mixer ? pc::AudioFormat{21739, 2, 8} : pc::AudioFormat{43478, 1, 8};
  EXPECT_EQ(rig.host.chunks.front().format, expect);
}

INSTANTIATE_TEST_SUITE_P(Models, pc_sound_sb, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<Model>& p) {
                           switch (p.param.card) {
                             case CardKind::SbPro: return "SbPro";
                             case CardKind::Sb16: return "Sb16";
                             default: return "Sb";
                           }
                         });

// Mixer 80h (interrupt setup) and 81h (DMA setup).
struct SetupCase {
  CardKind card;
  int irq, dma;
  int r80, r81;
};
constexpr SetupCase kSetup[] = {
    {CardKind::Sb, 5, 1, 0xFF, 0xFF},    {CardKind::SbPro, 5, 1, 0xFF, 0xFF},
    {CardKind::SbPro, 7, 3, 0xFF, 0xFF}, {CardKind::Sb16, 5, 1, 0x02, 0x22},
    {CardKind::Sb16, 7, 3, 0x04, 0x28},  {CardKind::Sb16, 10, 0, 0x08, 0x21},
    {CardKind::Sb16, 2, 1, 0x01, 0x22},  {CardKind::Sb16, 3, 1, 0x00, 0x22},
};

TEST(pc_sound_sb_mixer, SetupRegistersFollowTheCard) {
  for (const SetupCase& c : kSetup) {
    SbRig rig{sb_config(c.card, c.irq, c.dma)};
    SCOPED_TRACE(::testing::Message() << "card " << int(c.card) << " irq " << c.irq);
    EXPECT_EQ(rig.mixer(0x80), c.r80);
    EXPECT_EQ(rig.mixer(0x81), c.r81);
    rig.set_mixer(0x80, 0x55);  // the options decide, not the program
    EXPECT_EQ(rig.mixer(0x80), c.r80);
  }
}

TEST(pc_sound_sb_mixer, CardAtAnotherPortAndIrq) {
  pc::MachineConfig c = sb_config(CardKind::SbPro, 7, 3);
  c.sb_port = 0x240;
  SbRig rig{c};
  rig.install_irq();
  rig.reset();
  rig.write(0xF2);
  rig.m.safe_point();
  EXPECT_EQ(rig.irq_times.size(), 1u);
  EXPECT_EQ(rig.m.io.in8(0x22E), 0xFF) << "nothing at 220h";
}

}  // namespace
