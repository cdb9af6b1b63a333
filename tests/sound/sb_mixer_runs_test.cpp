// SPDX-License-Identifier: MIT
// The Sound Blaster mixer sums voice by voice and, where it can, eight or
// sixteen frames at a time; the MixBuffer's words and the voices' positions it
// leaves must be those of the plain frame-by-frame rule (sb_mix_reference), in
// mono and stereo, for loops shorter and longer than a step, ends inside a
// batch, offsets beyond the end, samples over 64 KB, samples at the top of
// memory, muted and off voices, and batches that start part-way into the
// buffer. Two small fixtures pin the end rules' order byte by byte.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "music/channel_effects.h"
#include "music/sb_mixer.h"
#include "music/sb_output.h"
#include "music/sb_tables.h"
#include "tests/sound/sb_mix_reference.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

struct Layout {
  const char* name;
  uint32_t base, size;  // where the module image lies
};

const Layout kLayouts[] = {
    {"low image", 0x20000, 0x40000},
    {"image at the top of memory", 0xF0000, 0x10000},
};

void random_voice(std::mt19937& rng, const Layout& layout, music::VoiceState& v) {
  v.setting = rng() % 16 ? uint8_t(rng() % 16) : uint8_t(music::kSettingMuted);
  v.sample = uint32_t(rng() % (layout.size >> 4));
  switch (rng() % 6) {
    case 0: v.end = uint32_t(rng() % 16); break;
    case 1: v.end = 0x10000 + uint32_t(rng() % 0x8000); break;  // longer than 64 KB
    default: v.end = uint32_t(rng() % 12000); break;
  }
  v.loop_length = rng() % 3 ? uint32_t(rng() % (v.end + 2)) : uint32_t(rng() % 8);
  v.sample_flags = uint8_t(rng() % 2);
  v.position = rng() % 10 ? uint32_t(rng() % (v.end + 100)) : music::kVoiceOff;
  v.position_fraction = uint16_t(rng());
  v.step_int = rng() % 6 ? uint32_t(rng() % 3) : uint32_t(rng() % 40);
  v.step_fraction = uint16_t(rng());
  v.volume = uint16_t(rng() % 80 << 8 | (rng() & 0xFF));
  v.pan = uint8_t(rng() % 4 ? (rng() % 2 ? 0 : 15) : rng() % 16);
}

TEST(SbMixerRuns, EqualThePlainRule) {
  std::mt19937 rng(1991);
  SoundRig rig({.card = pc::CardKind::None, .own_env = true});
  Program& p = *rig.p;
  music::CardState& c = p.music.card;
  music::build_volume_table(c);
  music::build_pan_table(c);
  for (const Layout& layout : kLayouts) {
    music::ModuleImage& im = p.music.player.module;
    im.present = true;
    im.base = layout.base;
    im.size = layout.size;
    for (uint32_t i = layout.base; i < pc::Memory::kSize; ++i) p.m.mem.ram()[i] = uint8_t(rng());
    for (int trial = 0; trial < 400; ++trial) {
      const bool stereo = rng() % 2;
      p.music.player.stereo = stereo;
      p.music.player.voice_count = uint8_t(1 + rng() % 32);
      for (auto& v : p.music.voices) random_voice(rng, layout, v);
      const uint32_t capacity = stereo ? music::kMixWords / 2 : music::kMixWords;
      for (int batch = 0; batch < 4; ++batch) {
        // Now and then a retrigger: the whole position back to 0, the fraction kept.
        if (batch > 0 && rng() % 3 == 0)
          for (auto& v : p.music.voices)
            if (v.position != music::kVoiceOff && rng() % 2) v.position = 0;
        const uint32_t fill = rng() % 4 ? 0 : uint32_t(rng() % capacity);
        const uint32_t frames = 1 + uint32_t(rng() % capacity);
        const auto voices = p.music.voices;
        c.mix_fill = fill;
        c.mix_buffer.fill(0x5555);
        c.mix_pairs.fill(0x55555555);
        reference_mix(p, frames);
        const auto want_voices = p.music.voices;
        const auto want_mono = c.mix_buffer;
        const auto want_pairs = c.mix_pairs;
        const uint32_t want_fill = c.mix_fill;

        p.music.voices = voices;
        c.mix_fill = fill;
        c.mix_buffer.fill(0x5555);
        c.mix_pairs.fill(0x55555555);
        music::sb_mix(p, frames);
        const std::string where = std::string(layout.name) + " trial " + std::to_string(trial) +
                                  " batch " + std::to_string(batch);
        ASSERT_EQ(c.mix_fill, want_fill) << where;
        ASSERT_EQ(c.mix_buffer, want_mono) << where;
        ASSERT_EQ(c.mix_pairs, want_pairs) << where;
        for (size_t v = 0; v < want_voices.size(); ++v) {
          ASSERT_EQ(p.music.voices[v].position, want_voices[v].position) << where << " voice " << v;
          ASSERT_EQ(p.music.voices[v].position_fraction, want_voices[v].position_fraction)
              << where << " voice " << v;
        }
      }
    }
  }
}

// One mono voice at volume 64 (the table gives each byte back) over a sample
// whose byte k is 16k, mixed in batches; the words of each batch.
struct OneVoice {
  SoundRig rig{{.card = pc::CardKind::None, .own_env = true}};
  Program& p = *rig.p;
  music::VoiceState& v = p.music.voices[0];

  OneVoice() {
    music::CardState& c = p.music.card;
    music::build_volume_table(c);
    music::build_pan_table(c);
    music::ModuleImage& im = p.music.player.module;
    im = {.present = true, .base = 0x30000, .size = 0x100, .capacity = 0x100};
    for (uint32_t k = 0; k < 16; ++k) p.m.mem.ram()[im.base + 0x10 + k] = uint8_t(16 * k);
    p.music.player.stereo = false;
    p.music.player.voice_count = 1;
    v = {};
    v.setting = 0;
    v.sample = 1;
    v.volume = 64 << 8;
  }
  std::vector<uint16_t> mix(uint32_t frames) {
    music::CardState& c = p.music.card;
    c.mix_fill = 0;
    music::sb_mix(p, frames);
    return {c.mix_buffer.begin(), c.mix_buffer.begin() + frames};
  }
};

// A looped voice that starts past its end plays the byte it stands on, then
// steps and wraps: 10 -> (11 - 4) = 7 -> (8 - 4) = 4, 5, 6, 7, 4, ...
TEST(SbMixerEndRules, LoopedVoicePastItsEndReadsBeforeItWraps) {
  OneVoice t;
  t.v.end = 8;
  t.v.loop_length = 4;
  t.v.sample_flags = 1;
  t.v.position = 10;
  t.v.step_int = 1;
  EXPECT_EQ(t.mix(8), (std::vector<uint16_t>{160, 112, 64, 80, 96, 112, 64, 80}));
  EXPECT_EQ(t.v.position, 6u);
  EXPECT_EQ(t.v.position_fraction, 0);
}

// An unlooped voice with step 0.75 runs into its end (6.0) at frame 7; each
// later batch still reads, steps once and drops the value, so after two silent
// batches the fraction is 0.5 and a retrigger (Q sets only the whole position)
// starts the sample again from 0.5, not from 0.
TEST(SbMixerEndRules, EndedVoiceKeepsSteppingUntilARetrigger) {
  OneVoice t;
  t.v.end = 6;
  t.v.step_fraction = 0xC000;
  t.v.position = 0;
  EXPECT_EQ(t.mix(10), (std::vector<uint16_t>{0, 0, 16, 32, 48, 48, 64, 128, 128, 128}));
  EXPECT_EQ(t.v.position, 6u);
  EXPECT_EQ(t.v.position_fraction, 0);
  EXPECT_EQ(t.mix(4), (std::vector<uint16_t>(4, 128)));
  EXPECT_EQ(t.mix(4), (std::vector<uint16_t>(4, 128)));
  EXPECT_EQ(t.v.position, 7u);
  EXPECT_EQ(t.v.position_fraction, 0x8000);
  t.v.info = 0x01;  // Q01: retrigger at the next tick, volume unchanged
  t.v.retrig_counter = 1;
  music::retrigger(t.v);
  ASSERT_EQ(t.v.position, 0u);
  EXPECT_EQ(t.mix(6), (std::vector<uint16_t>{0, 16, 32, 32, 48, 64}));
}

}  // namespace
}  // namespace sound_test
