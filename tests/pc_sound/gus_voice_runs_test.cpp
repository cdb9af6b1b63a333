// SPDX-License-Identifier: MIT
// The GF1 voice mixer renders in runs between boundary events; every sample and
// every voice register it leaves must equal the one-sample-at-a-time rules, for
// loops, bidirectional loops, backwards play, stops, 16-bit voices, zero steps
// and positions at the end of the DRAM.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "pc/sound/gus_voice.h"

namespace {

constexpr uint32_t kDram = 0x100000;
constexpr uint32_t kPositionMask = (1u << 29) - 1;

struct Case {
  const char* name;
  uint32_t first, span;  // where the voice's boundaries lie, in bytes
  uint16_t max_frequency;
  uint8_t control_bits;  // bits the cases may set
};

const Case kCases[] = {
    {"low memory", 0, 4096, 0xFFFF, 0x58},
    {"short loops", 1000, 16, 0x7FFF, 0x58},
    {"slow steps", 2000, 600, 0x0400, 0x58},
    {"steps of 2 to 5 bytes", 3000, 9000, 0x1400, 0x08},
    {"end of DRAM", kDram - 300, 300, 0x3FFF, 0x58},
    // Long runs of every step width that end a few samples short of the DRAM's end.
    {"long runs to the end of DRAM", kDram - 3000, 3000, 0x1400, 0x08},
    {"slow at the end of DRAM", kDram - 40, 40, 0x0400, 0x08},
    {"the last byte of DRAM", kDram - 3, 3, 0x0100, 0x00},
    {"16-bit", 0x40000, 2000, 0x1FFF, 0x5C},
    {"stops", 5000, 3000, 0xFFFF, 0x20},
};

uint32_t byte_position(std::mt19937& rng, const Case& c, uint32_t extra = 0) {
  const uint32_t byte = c.first + uint32_t(rng() % (c.span + extra));
  return ((byte << 9) | (rng() & 0x1FF)) & kPositionMask;
}

pc::GusVoice random_voice(std::mt19937& rng, const Case& c) {
  pc::GusVoice v;
  v.control = uint8_t(rng() & c.control_bits);
  uint32_t a = byte_position(rng, c), b = byte_position(rng, c);
  if (a > b && rng() % 4) std::swap(a, b);  // now and then the boundaries cross
  v.start = a;
  v.end = b;
  v.position = byte_position(rng, c, c.span / 8 + 1);  // sometimes outside the loop
  switch (rng() % 8) {
    case 0: v.frequency = 0; break;
    case 1: v.frequency = 2; break;  // the smallest step
    default: v.frequency = uint16_t(rng() % (uint32_t(c.max_frequency) + 1)); break;
  }
  v.volume = uint16_t(rng());
  v.pan = uint8_t(rng() & 15);
  return v;
}

TEST(GusVoiceRuns, EqualThePerSampleRules) {
  std::mt19937 rng(20240611);
  // The mixer gets 1 MB; bytes after it differ from the DRAM's first ones, where
  // a read past the end must wrap to.
  std::vector<uint8_t> dram(kDram + 64);
  for (uint32_t i = 0; i < kDram; ++i) dram[i] = uint8_t(rng());
  for (uint32_t i = 0; i < 64; ++i) dram[kDram + i] = uint8_t(~dram[i]);
  for (const Case& c : kCases) {
    for (int trial = 0; trial < 3000; ++trial) {
      pc::GusVoice block = random_voice(rng, c);
      pc::GusVoice single = block;
      const size_t n = 1 + rng() % 700;
      std::vector<int32_t> bl(n, 7), br(n, -7), sl(n, 7), sr(n, -7);
      pc::gus_mix_voice(block, dram.data(), bl.data(), br.data(), n);
      pc::gus_mix_voice_per_sample(single, dram.data(), sl.data(), sr.data(), n);
      ASSERT_EQ(bl, sl) << c.name << " trial " << trial;
      ASSERT_EQ(br, sr) << c.name << " trial " << trial;
      ASSERT_EQ(block.position, single.position) << c.name << " trial " << trial;
      ASSERT_EQ(block.control, single.control) << c.name << " trial " << trial;
    }
  }
}

TEST(GusVoiceRuns, ReadNothingPastTheDram) {
  // The card's DRAM exactly, without slack after it: the runs' wide loads near its end must
  // stay inside (the sanitizer build sees any byte beyond).
  std::mt19937 rng(20251225);
  std::vector<uint8_t> dram(kDram);
  for (auto& b : dram) b = uint8_t(rng());
  for (const Case& c : kCases) {
    if (c.first + c.span < kDram) continue;
    for (int trial = 0; trial < 3000; ++trial) {
      pc::GusVoice block = random_voice(rng, c);
      pc::GusVoice single = block;
      const size_t n = 1 + rng() % 700;
      std::vector<int32_t> bl(n), br(n), sl(n), sr(n);
      pc::gus_mix_voice(block, dram.data(), bl.data(), br.data(), n);
      pc::gus_mix_voice_per_sample(single, dram.data(), sl.data(), sr.data(), n);
      ASSERT_EQ(bl, sl) << c.name << " trial " << trial;
      ASSERT_EQ(br, sr) << c.name << " trial " << trial;
    }
  }
}

}  // namespace
