// SPDX-License-Identifier: MIT
// The GF1: DRAM through the I/O ports, the output rate from the active
// voices, a looped voice's pitch, the pan extremes, the stop at the end of an
// unlooped voice, the volume curve, and register writes taking effect at their
// time in the output.
#include "pc/sound/gus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "pc/machine.h"
#include "pc/sound/sound_cards.h"
#include "tests/pc_sound/capture_host.h"

namespace {

using pc::kMilli;
using pc::kSecond;
using pc_sound_test::CaptureHost;

struct GusRig {
  explicit GusRig(uint16_t port = 0x240) : m(config(port)), base(port) {
    pc::add_sound_devices(m);
    gus = m.find<pc::Gus>();
    m.set_host(&host);
  }
  static pc::MachineConfig config(uint16_t port) {
    pc::MachineConfig c;
    c.card = pc::CardKind::Gus;
    c.gus_port = port;
    return c;
  }
  void reg8(uint8_t reg, uint8_t v) {
    m.io.out8(uint16_t(base + 0x103), reg);
    m.io.out8(uint16_t(base + 0x105), v);
  }
  void reg16(uint8_t reg, uint16_t v) {
    m.io.out8(uint16_t(base + 0x103), reg);
    m.io.out16(uint16_t(base + 0x104), v);
  }
  uint8_t read8(uint8_t reg) {
    m.io.out8(uint16_t(base + 0x103), reg);
    return m.io.in8(uint16_t(base + 0x105));
  }
  void poke(uint32_t address, uint8_t v) {
    reg16(0x43, uint16_t(address));
    reg8(0x44, uint8_t(address >> 16));
    m.io.out8(uint16_t(base + 0x107), v);
  }
  uint8_t peek(uint32_t address) {
    reg16(0x43, uint16_t(address));
    reg8(0x44, uint8_t(address >> 16));
    return m.io.in8(uint16_t(base + 0x107));
  }
  // The program's address format: high = address >> 7, low = (address & 7Fh) << 9.
  void address(uint8_t high_reg, uint32_t a) {
    reg16(high_reg, uint16_t(a >> 7));
    reg16(uint8_t(high_reg + 1), uint16_t((a & 0x7F) << 9));
  }
  void start(uint8_t active_register = 0xCD) {
    reg8(0x4C, 0);
    reg8(0x4C, 1);
    reg8(0x0E, active_register);
    reg8(0x4C, 7);
  }
  // One voice: looping (or not) over [loop, end), full volume, given pan and step.
  void play(int voice, uint32_t from, uint32_t loop, uint32_t end, uint16_t fc, uint8_t pan,
            bool looped = true) {
    m.io.out8(uint16_t(base + 0x102), uint8_t(voice));
    address(0x0A, from);
    address(0x02, loop);
    address(0x04, end);
    reg16(0x01, fc);
    reg8(0x0C, pan);
    reg16(0x09, 0xFFF0);
    reg8(0x00, looped ? 0x08 : 0x00);
  }
  std::vector<int16_t> left() {
    gus->flush();
    return host.channel16(0);
  }

  pc::Machine m;
  CaptureHost host;
  pc::Gus* gus = nullptr;
  uint16_t base;
};

// A square wave of `period` bytes, signed 8-bit, at `at`.
void square(GusRig& r, uint32_t at, uint32_t period, int cycles) {
  for (uint32_t i = 0; i < period * uint32_t(cycles) + 1; ++i)
    r.gus->dram()[at + i] = (i % period) < period / 2 ? uint8_t(100) : uint8_t(-100);
}

int zero_crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
  return n;
}

using pc_sound_gus = ::testing::Test;

TEST_F(pc_sound_gus, DramPokeAndPeekAsTheProbeDoes) {
  GusRig r;
  r.reg8(0x4C, 0);
  r.reg8(0x4C, 1);
  r.poke(0, 0xAA);
  r.poke(0x100, 0x55);
  EXPECT_EQ(r.peek(0), 0xAA);
  EXPECT_EQ(r.peek(0x100), 0x55);
  r.poke(0xFFFFF, 0x12);
  EXPECT_EQ(r.peek(0xFFFFF), 0x12);
  r.poke(0x100003, 0x34);  // past the megabyte the address wraps
  EXPECT_EQ(r.peek(3), 0x34);
  r.reg8(0x4C, 0);
  EXPECT_EQ(r.peek(0), 0xAA) << "the reset keeps the DRAM";
  EXPECT_EQ(r.m.io.in8(0x250 + 0x107), 0xFF) << "no card at 250h";
}

TEST_F(pc_sound_gus, VoiceRegistersReadBackAtPlusEightyHex) {
  GusRig r;
  r.start();
  r.m.io.out8(0x342, 5);
  r.address(0x02, 0x12345);
  r.reg8(0x0C, 0x0B);
  r.reg8(0x00, 0x08);
  EXPECT_EQ(r.read8(0x8C), 0x0B);
  r.m.io.out8(0x343, 0x82);
  EXPECT_EQ(r.m.io.in16(0x344), 0x12345 >> 7);
  r.m.io.out8(0x343, 0x83);
  EXPECT_EQ(r.m.io.in16(0x344), (0x12345 & 0x7F) << 9);
  EXPECT_EQ(r.read8(0x80) & 0x0B, 0x08) << "running, looped";
  r.reg8(0x00, 0x03);
  EXPECT_EQ(r.read8(0x80) & 0x03, 0x03);
  EXPECT_EQ(r.read8(0x8E), 0xCD);
}

// 617,400 / active voices frames a second, exactly over a second.
TEST_F(pc_sound_gus, ActiveVoicesSetTheOutputRate) {
  struct Case {
    uint8_t reg;
    int rate;
    size_t frames_per_second;
  };
  const Case cases[] = {{0xCD, 44100, 44100},
                        {0xDF, 19294, 19293},
                        {0xD3, 30870, 30870},
                        {0xC0, 44100, 44100}};  // fewer than 14 count as 14
  for (const Case& c : cases) {
    GusRig r;
    r.start(c.reg);
    r.m.advance(kSecond);
    r.gus->flush();
    SCOPED_TRACE(int(c.reg));
    ASSERT_FALSE(r.host.chunks.empty());
    EXPECT_EQ(r.host.chunks.back().format, (pc::AudioFormat{c.rate, 2, 16}));
    EXPECT_NEAR(double(r.host.bytes.size() / 4), double(c.frames_per_second), 1.0);
  }
}

// One 100-byte period of a square wave looped: at 14 voices a step of 1.0 (fc 1024) gives 441 Hz.
TEST_F(pc_sound_gus, LoopedSquareWavePlaysAtItsFrequency) {
  struct Case {
    uint8_t active;
    uint16_t fc;
    double hz;
  };
  const Case cases[] = {
      {0xCD, 1024, 441.0},                           // 44,100 / 100
      {0xCD, 512, 220.5},   {0xDF, 1024, 192.9375},  // 19,293.75 / 100
      {0xDF, 2560, 482.34},                          // step 2.5
      {0xCD, 1500, 646.0},  // step 1.465: the overshoot carries into the next loop pass
  };
  for (const Case& c : cases) {
    GusRig r;
    square(r, 0x1000, 100, 20);
    r.start(c.active);
    r.play(0, 0x1000, 0x1000, 0x1000 + 100, c.fc, 0);  // one period looped
    r.m.advance(kSecond);
    std::vector<int16_t> s = r.left();
    SCOPED_TRACE(c.hz);
    // Two crossings a period.
    EXPECT_NEAR(zero_crossings(s, 0, s.size()) / 2.0, c.hz, 1.5);
  }
}

TEST_F(pc_sound_gus, PanExtremes) {
  for (uint8_t pan : {uint8_t(0), uint8_t(7), uint8_t(15)}) {
    GusRig r;
    square(r, 0, 64, 4);
    r.start();
    r.play(0, 0, 0, 256, 1024, pan);
    r.m.advance(100 * kMilli);
    r.gus->flush();
    int peak[2] = {0, 0};
    for (int ch = 0; ch < 2; ++ch)
      for (int16_t v : r.host.channel16(ch)) peak[ch] = std::max(peak[ch], std::abs(int(v)));
    SCOPED_TRACE(int(pan));
    if (pan == 0) {
      EXPECT_GT(peak[0], 20000);
      EXPECT_EQ(peak[1], 0);
    } else if (pan == 15) {
      EXPECT_EQ(peak[0], 0);
      EXPECT_GT(peak[1], 20000);
    } else {
      EXPECT_GT(peak[0], 10000);
      EXPECT_GT(peak[1], 10000);
    }
  }
}

TEST_F(pc_sound_gus, UnloopedVoiceStopsAtItsEnd) {
  GusRig r;
  square(r, 0, 100, 10);
  r.start();
  r.play(0, 0, 0, 441, 1024, 0, /*looped=*/false);  // 441 samples: 10 ms
  r.m.advance(50 * kMilli);
  EXPECT_EQ(r.read8(0x80) & 0x01, 0x01) << "the stopped bit";
  std::vector<int16_t> s = r.left();
  ASSERT_GE(s.size(), 2205u);
  EXPECT_NE(s[400], 0);
  for (size_t i = 442; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

// The volume's exponent: one step of 256 in the 12-bit value doubles the amplitude.
TEST_F(pc_sound_gus, LogarithmicVolume) {
  EXPECT_NEAR(double(pc::gus_volume_gain(0xE00)) / pc::gus_volume_gain(0xF00), 0.5, 1e-3);
  EXPECT_NEAR(pc::gus_volume_gain(0xFFF) / 65536.0, 1.0, 0.01);
  EXPECT_LT(pc::gus_volume_gain(0x000), 2) << "about -96 dB";
  // The player's table: volume 64 (DFA8h) against 32 (D040h) is about -6 dB.
  double ratio = double(pc::gus_volume_gain(0xD04)) / pc::gus_volume_gain(0xDFA);
  EXPECT_NEAR(20 * std::log10(ratio), -5.8, 0.5);
}

// Writes take effect at their time: a stop after 50 ms silences the rest.
TEST_F(pc_sound_gus, RegisterWritesTakeEffectInTimeOrder) {
  GusRig r;
  square(r, 0, 100, 10);
  r.start();
  r.play(0, 0, 0, 1000, 1024, 0);
  r.m.advance(50 * kMilli);
  r.m.io.out8(0x342, 0);
  r.reg8(0x00, 0x03);
  r.m.advance(50 * kMilli);
  std::vector<int16_t> s = r.left();
  ASSERT_EQ(s.size(), 4410u);
  EXPECT_EQ(zero_crossings(s, 0, 2205), 44) << "22 periods in 50 ms";
  for (size_t i = 2206; i < s.size(); ++i) ASSERT_EQ(s[i], 0) << i;
}

TEST_F(pc_sound_gus, ResetSilencesAndStopsTheClock) {
  GusRig r;
  square(r, 0, 100, 10);
  r.start();
  r.play(0, 0, 0, 1000, 1024, 0);
  r.m.advance(10 * kMilli);
  r.reg8(0x4C, 0);
  r.gus->flush();
  size_t before = r.host.bytes.size();
  r.m.advance(100 * kMilli);
  r.gus->flush();
  EXPECT_EQ(r.host.bytes.size(), before) << "no output while held in reset";
  EXPECT_FALSE(r.gus->voice(0).running());
  EXPECT_EQ(r.gus->active_voices(), 14);
}

// Voices at or above the active count are not played.
TEST_F(pc_sound_gus, OnlyActiveVoicesSound) {
  GusRig r;
  square(r, 0, 100, 10);
  r.start(0xCD);  // 14 voices
  r.play(14, 0, 0, 1000, 1024, 0);
  r.m.advance(20 * kMilli);
  for (int16_t v : r.left()) ASSERT_EQ(v, 0);
}

}  // namespace
