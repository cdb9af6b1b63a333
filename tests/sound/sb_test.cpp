// SPDX-License-Identifier: MIT
// The Sound Blaster output: its tables, the mixer's voice rules, the DSP and
// DMA sequences of the start and of each block, the halves' alternation, and
// the bounded DSP waits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/player.h"
#include "music/sb_dsp.h"
#include "music/sb_mixer.h"
#include "music/sb_output.h"
#include "music/sb_tables.h"
#include "pc/io_bus.h"
#include "pc/sound/dma.h"
#include "pc/sound/sound_blaster.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

using pc::CardKind;

// Voice records as init_voices leaves them for n channels (mono) or n
// channels with their shadow voices (stereo).
void set_voices(Program& p, int channels, bool stereo) {
  music::PlayerState& s = p.music.player;
  s.stereo = stereo;
  for (auto& v : p.music.voices) v.setting = music::kSettingUnused;
  for (int c = 0; c < channels; ++c) {
    if (stereo) {
      p.music.voices[size_t(2 * c)].setting = uint8_t(c % 16);
      p.music.voices[size_t(2 * c + 1)].setting = uint8_t((c % 16) | music::kSettingShadow);
    } else {
      p.music.voices[size_t(c)].setting = uint8_t(c % 16);
    }
  }
  s.voice_count = uint8_t(stereo ? 2 * channels : channels);
}

struct GainCase {
  const char* name;
  int channels;
  bool stereo;
  uint8_t master, global;
  uint16_t gain;
  uint32_t width;
  int32_t lo, hi;
};

class OutputTable : public ::testing::TestWithParam<GainCase> {};

TEST_P(OutputTable, GainWindowAndCentre) {
  const GainCase& c = GetParam();
  SoundRig rig({.card = CardKind::None, .own_env = true});
  Program& p = *rig.p;
  set_voices(p, c.channels, c.stereo);
  p.music.player.master_volume = c.master;
  p.music.player.global_volume = c.global;
  const uint16_t gain = music::output_gain(p);
  EXPECT_EQ(gain, c.gain);
  const music::OutputWindow w = music::output_window(p.music.player.voice_count, gain);
  EXPECT_EQ(w.width, c.width);
  EXPECT_EQ(w.lo, c.lo);
  EXPECT_EQ(w.hi, c.hi);
  music::build_output_table(p);
  const auto& t = p.music.card.output_table;
  EXPECT_EQ(t[size_t(p.music.player.voice_count) * 128], 128) << "all-silent voices";
  if (gain == 0) return;
  if (w.lo > 0) {
    EXPECT_EQ(t[size_t(w.lo - 1)], 0);
    EXPECT_EQ(t[size_t(w.lo)], 0);
  }
  if (w.hi > 0 && w.hi < 8192) {
    EXPECT_EQ(t[size_t(w.hi)], 255);
    EXPECT_EQ(t[size_t(w.hi - 1)], (w.hi - 1 - w.lo) * 256 / int32_t(w.width));
  }
}

INSTANTIATE_TEST_SUITE_P(
    sound_sb, OutputTable,
    ::testing::Values(GainCase{"Mono16Master48", 16, false, 48, 64, 54, 1213, 1441, 2654},
                      // 13 channels and 13 shadow voices; the master's bit 7 is ignored.
                      GainCase{"Stereo26Master127", 13, true, 0xFF, 64, 262, 406, 3125, 3531},
                      GainCase{"GlobalVolumeHalves", 16, false, 48, 32, 27, 2427, 834, 3261},
                      // The window wider than the sums: lo below 0, rounded towards minus infinity.
                      GainCase{"OneVoiceLowGain", 1, false, 2, 64, 0, 0, 0, 0},
                      GainCase{"OneVoice", 1, false, 16, 64, 2, 2048, -896, 1152}),
    CaseName());

TEST(sound_sb, ZeroGainGivesSilenceEverywhere) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  set_voices(*rig.p, 4, false);
  rig.p->music.player.master_volume = 0;
  music::build_output_table(*rig.p);
  for (uint8_t b : rig.p->music.card.output_table) ASSERT_EQ(b, 128);
}

TEST(sound_sb, VolumeAndPanTables) {
  music::CardState c;
  music::build_volume_table(c);
  music::build_pan_table(c);
  for (int b : {0, 1, 64, 128, 200, 255}) {
    EXPECT_EQ(c.volume_table[64][size_t(b)], b);
    EXPECT_EQ(c.volume_table[0][size_t(b)], 128);
    EXPECT_EQ(c.volume_table[32][size_t(b)], (b * 32 >> 6) + 64);
    // The first channel in the low half, the second in the high half.
    const auto first = [&](int pan) { return int(c.pan_pairs[size_t(pan)][size_t(b)] & 0xFFFF); };
    const auto second = [&](int pan) { return int(c.pan_pairs[size_t(pan)][size_t(b)] >> 16); };
    EXPECT_EQ(first(0), b) << "pan 0: the first channel";
    EXPECT_EQ(second(0), 128);
    EXPECT_EQ(first(15), 128);
    EXPECT_EQ(second(15), b);
    EXPECT_EQ(first(7), (b * 36 >> 6) + 128 - 72);   // level 8: c = 36
    EXPECT_EQ(second(7), (b * 32 >> 6) + 128 - 64);  // level 7: c = 32
  }
}

TEST(sound_sb, BufferStaysInsideOne64KPage) {
  EXPECT_EQ(music::place_dma_buffer(0x20000), 0x20000u);
  EXPECT_EQ(music::place_dma_buffer(0x1F800), 0x1F800u);  // ends exactly at the boundary
  EXPECT_EQ(music::place_dma_buffer(0x1F801), 0x1F801u + 2048);
  EXPECT_EQ(music::place_dma_buffer(0x1FC00), 0x20400u);
}

// One voice of an 8-byte sample (bytes 0..7 times 16), mixed at volume 64
// with the given step through sb_mix: the MixBuffer's words.
struct MixRig {
  explicit MixRig(bool looped, uint32_t step_int, uint16_t step_fraction = 0)
      : rig({.card = CardKind::None, .own_env = true}) {
    Program& p = *rig.p;
    music::build_volume_table(p.music.card);
    music::build_pan_table(p.music.card);
    music::ModuleImage& im = p.music.player.module;
    im.present = true;
    im.base = 0x38000;
    im.size = 0x200;
    for (uint32_t i = 0; i < 8; ++i) p.m.mem.ram()[im.base + 0x100 + i] = uint8_t(i * 16);
    set_voices(p, 2, false);
    music::VoiceState& v = p.music.voices[0];
    v.sample = 0x10;  // paragraph: image byte 100h
    v.end = 8;
    v.loop_length = looped ? 3 : 0;  // loop begin 5
    v.sample_flags = looped ? 1 : 0;
    v.position = 0;
    v.volume = 64 << 8;
    v.step_int = step_int;
    v.step_fraction = step_fraction;
    p.music.voices[1].position = music::kVoiceOff;
  }
  std::vector<uint16_t> mix(uint32_t frames) {
    rig.p->music.card.mix_fill = 0;
    music::sb_mix(*rig.p, frames);
    return std::vector<uint16_t>(rig.p->music.card.mix_buffer.begin(),
                                 rig.p->music.card.mix_buffer.begin() + frames);
  }
  SoundRig rig;
};

TEST(sound_sb, LoopedStepLongerThanTheLoopWrapsMoreThanOnce) {
  MixRig r(true, 7);  // loop 5-7 (length 3), 7 bytes a frame
  // Positions 0, 7, 14 -> 11 -> 8 -> 5, 12 -> 9 -> 6, 13 -> 10 -> 7; each frame
  // has the byte before its step, plus the off voice's 128.
  EXPECT_EQ(r.mix(4), (std::vector<uint16_t>{0 + 128, 7 * 16 + 128, 5 * 16 + 128, 6 * 16 + 128}));
  EXPECT_EQ(r.rig.p->music.voices[0].position, 7u);
}

TEST(sound_sb, UnloopedEndSilencesTheRestOfTheBatchAndLaterBatches) {
  MixRig r(false, 3);
  // 0, 3, 6: the step from 6 reaches 9, past the end: that value is dropped.
  EXPECT_EQ(r.mix(5), (std::vector<uint16_t>{0 + 128, 48 + 128, 256, 256, 256}));
  EXPECT_EQ(r.rig.p->music.voices[0].position, 9u) << "stays beyond the end";
  EXPECT_EQ(r.mix(3), (std::vector<uint16_t>{256, 256, 256}));
}

TEST(sound_sb, MutedChannelIsSilentButCounts) {
  MixRig r(true, 1);
  r.rig.p->music.voices[0].setting |= music::kSettingMuted;
  EXPECT_EQ(r.mix(3), (std::vector<uint16_t>{256, 256, 256}));
  EXPECT_EQ(r.rig.p->music.voices[0].position, 0u) << "a muted voice does not move";
}

TEST(sound_sb, FractionalStepCarries) {
  MixRig r(false, 0, 0x8000);  // half a byte a frame
  EXPECT_EQ(r.mix(4), (std::vector<uint16_t>{128, 128, 16 + 128, 16 + 128}));
  EXPECT_EQ(r.rig.p->music.voices[0].position, 2u);
  EXPECT_EQ(r.rig.p->music.voices[0].position_fraction, 0);
}

TEST(sound_sb, StereoPairsGoThroughThePanTable) {
  MixRig r(true, 1);
  Program& p = *r.rig.p;
  p.music.player.stereo = 1;
  p.music.voices[0].pan = 0;
  p.music.card.mix_fill = 0;
  music::sb_mix(p, 2);
  // Each frame's pair: the first channel in the low half.
  const auto& w = p.music.card.mix_pairs;
  EXPECT_EQ(w[0] & 0xFFFF, 0 + 128u);  // first channel: byte 0; the off voice 128
  EXPECT_EQ(w[0] >> 16, 128 + 128u);   // second channel: silence from both
  EXPECT_EQ(w[1] & 0xFFFF, 16 + 128u);
  EXPECT_EQ(w[1] >> 16, 256u);
}

// The start's DSP, mixer and DMA sequence, and the first blocks' halves.
struct StartCase {
  const char* name;
  CardKind card;
  bool stereo;
  std::vector<std::string> block;  // the DSP writes of one block
  std::string time_constant;
  std::string
      mixer_write;  // register 0Eh: filter off, stereo as found (the SB has no mixer: FFh read)
};

class StartOutput : public ::testing::TestWithParam<StartCase> {};

std::vector<std::string> with_prefix(const std::vector<std::string>& lines, const std::string& p) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(p, 0) == 0) out.push_back(l);
  return out;
}

TEST_P(StartOutput, ProgramsTheCardAndAlternatesTheHalves) {
  const StartCase& c = GetParam();
  SoundRig rig({.card = c.card});
  rig.m->trace.capture(true);
  music::player_init(*rig.p);
  ASSERT_EQ(rig.p->music.player.card, music::kCardSb);
  ASSERT_EQ(rig.p->music.player.stereo, c.stereo);
  const std::vector<std::string> writes = with_prefix(rig.m->trace.lines(), "outb 022c");
  std::vector<std::string> expect = {"outb 022c d1", "outb 022c 40", c.time_constant};
  expect.insert(expect.end(), c.block.begin(), c.block.end());
  EXPECT_EQ(writes, expect);
  EXPECT_EQ(with_prefix(rig.m->trace.lines(), "outb 0225"),
            (std::vector<std::string>{c.mixer_write}));
  // The DMA channel: masked, flip-flop, mode 49h, 20000h, count, page 2, unmasked.
  const std::vector<std::string> dma = {
      "outb 000a 05", "outb 000c 00", "outb 000b 49",
      "outb 0002 00", "outb 0002 00", c.stereo ? "outb 0003 fd" : "outb 0003 fe",
      "outb 0003 03", "outb 0083 02", "outb 000a 01"};
  std::vector<std::string> dma_lines;
  for (const std::string& l : rig.m->trace.lines())
    if (l.rfind("outb 000", 0) == 0 || l.rfind("outb 0083", 0) == 0) dma_lines.push_back(l);
  EXPECT_EQ(dma_lines, dma);
  rig.m->trace.capture(false);

  // Each block's end starts the next one: lower, lower again, then alternating.
  pc::Dma* d = rig.m->find<pc::Dma>();
  std::vector<uint32_t> starts;
  uint16_t last_count = 0;
  for (int i = 0; i < 400000 && starts.size() < 5; ++i) {
    const uint32_t next = d->next_address(1);
    if (d->count(1) == (c.stereo ? 0x3FD : 0x3FE) && last_count != d->count(1))
      starts.push_back(next);
    last_count = d->count(1);
    rig.m->advance(10 * pc::kMicro);
  }
  EXPECT_EQ(starts, (std::vector<uint32_t>{0x20000, 0x20000, 0x20400, 0x20000, 0x20400}));
  music::player_shutdown(*rig.p);
}

INSTANTIATE_TEST_SUITE_P(
    sound_sb, StartOutput,
    ::testing::Values(StartCase{"Mono",
                                CardKind::Sb,
                                false,
                                {"outb 022c 14", "outb 022c fe", "outb 022c 03"},
                                "outb 022c d2",
                                "outb 0225 fd"},
                      StartCase{"Pro",
                                CardKind::SbPro,
                                true,
                                {"outb 022c 48", "outb 022c fd", "outb 022c 03", "outb 022c 91"},
                                "outb 022c e9",
                                "outb 0225 22"},
                      StartCase{"Sixteen",
                                CardKind::Sb16,
                                true,
                                {"outb 022c 48", "outb 022c fd", "outb 022c 03", "outb 022c 91"},
                                "outb 022c e9",
                                "outb 0225 22"}),
    CaseName());

// The program's interrupt routine restarts the card as soon as a block ends,
// even while the program's clock jumps a whole retrace wait at a time: the
// interrupt is taken at the block's end, not at the program's next poll.
class BlockRestart : public ::testing::TestWithParam<StartCase> {};

TEST_P(BlockRestart, NextBlockStartsWithin50MicrosecondsOfTheLastEnd) {
  const StartCase& c = GetParam();
  SoundRig rig({.card = c.card});
  music::player_init(*rig.p);
  ASSERT_EQ(rig.p->music.player.card, music::kCardSb);
  const pc::SoundBlaster* sb = rig.m->find<pc::SoundBlaster>();
  ASSERT_NE(sb, nullptr);
  int restarts = 0;
  pc::Nanos seen_start = sb->block_start();
  for (int i = 0; i < 60; ++i) {
    rig.m->advance(pc::kSecond / 70);  // as a read of 3DAh waiting for the next frame does
    if (sb->block_start() == seen_start) continue;
    seen_start = sb->block_start();
    ASSERT_GE(seen_start, sb->last_block_end());
    EXPECT_LE(seen_start - sb->last_block_end(), 50 * pc::kMicro) << "restart " << restarts;
    ++restarts;
  }
  // 0.86 s of 46 ms blocks (mono at 22 kHz) or of 23 ms blocks (stereo at 44 kHz).
  EXPECT_GE(restarts, c.stereo ? 30 : 15);
  music::player_shutdown(*rig.p);
}

INSTANTIATE_TEST_SUITE_P(sound_sb, BlockRestart,
                         ::testing::Values(StartCase{"Mono", CardKind::Sb, false, {}, "", ""},
                                           StartCase{"Pro", CardKind::SbPro, true, {}, "", ""},
                                           StartCase{"Sixteen", CardKind::Sb16, true, {}, "", ""}),
                         CaseName());

// A DSP that never gets ready: the writes give up, the reads give 0.
struct StuckDsp : pc::PortHandler {
  uint8_t in8(uint16_t port) override { return (port & 0x0F) == 0x0C ? 0xFF : 0x00; }
  void out8(uint16_t, uint8_t) override { ++writes; }
  int writes = 0;
};

TEST(sound_sb, DspWaitsAreBounded) {
  SoundRig rig({.card = CardKind::None, .own_env = true});
  StuckDsp dsp;
  rig.m->io.claim(0x220, 0x10, &dsp);
  rig.p->music.card.sb_port = 0x220;
  EXPECT_FALSE(music::dsp_write(*rig.p, 0xD1));
  EXPECT_EQ(dsp.writes, 0) << "the byte is not written";
  EXPECT_EQ(music::dsp_read(*rig.p), 0);
  rig.m->io.release(0x220, 0x10, &dsp);
}

}  // namespace
}  // namespace sound_test
