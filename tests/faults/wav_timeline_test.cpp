// SPDX-License-Identifier: MIT
// What the reader's output carries of time. Its WAV file is the card's output
// over virtual time: as long as the run, silence where the card played
// nothing, and a module's rows where the player alone puts them (mp64play on
// the same card). Its fades take the time the DAC takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "tests/faults/fault_run.h"
#include "tools/s3m/s3m_writer.h"

namespace faults {
namespace {

struct Wav {
  int rate = 0, channels = 0, bits = 0;
  std::vector<double> mono;  // around 0, first channel
  double seconds() const { return rate ? double(mono.size()) / rate : 0; }
};

uint32_t le(const std::string& s, size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | uint8_t(s[at + size_t(i)]);
  return v;
}

Wav read_wav(const std::string& path) {
  const std::string f = read_file(path);
  Wav w;
  if (f.size() < 44 || f.compare(0, 4, "RIFF") != 0) return w;
  w.channels = int(le(f, 22, 2));
  w.rate = int(le(f, 24, 4));
  w.bits = int(le(f, 34, 2));
  const size_t frame = size_t(w.channels * w.bits / 8);
  if (frame == 0) return w;
  const size_t bytes = std::min<size_t>(le(f, 40, 4), f.size() - 44);
  for (size_t at = 44; at + frame <= 44 + bytes; at += frame)
    w.mono.push_back(w.bits == 8 ? double(uint8_t(f[at])) - 128
                                 : double(int16_t(le(f, at, 2))) / 256);
  return w;
}

// The starts of sound after at least 20 ms of silence, in seconds.
std::vector<double> onsets(const Wav& w) {
  std::vector<double> out;
  const size_t quiet = size_t(w.rate / 50);
  size_t still = quiet;
  for (size_t i = 0; i < w.mono.size(); ++i) {
    if (std::abs(w.mono[i]) > 4) {
      if (still >= quiet) out.push_back(double(i) / w.rate);
      still = 0;
    } else {
      ++still;
    }
  }
  return out;
}

// A short click every 8th row, speed 6 at tempo 125: one every 0.96 s.
std::string click_module() {
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  s3m::Sample s;
  s.data = s3m::square_wave(400, 16);
  m.instruments.push_back(s);
  m.patterns.resize(1);
  for (uint8_t row = 0; row < 64; row += 8)
    m.patterns[0].cells.push_back({.row = row, .note = s3m::note(4, 0), .instrument = 1});
  m.orders = {0};
  const std::vector<uint8_t> bytes = s3m::write_s3m(m);
  return std::string(bytes.begin(), bytes.end());
}

class wav_timeline : public testing::TestWithParam<const char*> {};

TEST_P(wav_timeline, LastsTheRunAndPlacesRowsAsThePlayerDoes) {
  const std::string card = GetParam();
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  write_file(r.dos("MP#64_1.S3M"), click_module());
  // 900 steps of 1/60 s: 15 s of virtual time, the music starting after the titles.
  const Outcome o = r.run("wait 900\nquit\n", {"--card", card, "--wav", r.path("reader.wav")});
  ASSERT_TRUE(ended_cleanly(o)) << o.errors;
  const Wav reader = read_wav(r.path("reader.wav"));
  ASSERT_GT(reader.rate, 0);
  EXPECT_NEAR(reader.seconds(), 15.0, 0.047) << "within one block of the virtual time";
  if (card == "none") return;

  write_file(r.path("click.s3m"), click_module());
  const std::string play = std::string(MP64PLAY) + " " + r.path("click.s3m") + " --card " + card +
                           " --seconds 8 --wav " + r.path("play.wav") + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(play.c_str()), 0);
  const Wav player = read_wav(r.path("play.wav"));
  const std::vector<double> heard = onsets(reader), alone = onsets(player);
  ASSERT_GE(heard.size(), 5u);
  ASSERT_GE(alone.size(), 5u);
  // From the second row on: the reader loads its module at once, so its first
  // row may come a block earlier than mp64play's (which waits for the card).
  for (size_t i = 2; i < 5; ++i)
    EXPECT_NEAR(heard[i] - heard[1], alone[i] - alone[1], 0.003) << "row onset " << i;
}

INSTANTIATE_TEST_SUITE_P(Cards, wav_timeline, testing::Values("none", "sb", "sbpro", "sb16", "gus"),
                         [](const auto& param_info) { return std::string(param_info.param); });

// The BIOS palette calls take the time they take through an ISA VGA's DAC, so
// a fade's 32 rounds last about two frames: shots a few milliseconds apart
// after a click ends the first title picture see it darken step by step.
TEST(fade_timeline, ShotsFourMillisecondsApartShowTheFade) {
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  std::string script = "wait 60\ndown left\n";
  for (int i = 0; i < 10; ++i) script += "wait 4ms\nshot fade" + std::to_string(i) + ".png\n";
  const Outcome o = r.run(script + "up left\nquit\n", {"--card", "none"});
  ASSERT_TRUE(ended_cleanly(o)) << o.errors;
  // Shots in a row, each darker than the one before: the fade's own steps, not
  // a palette of the next picture.
  long last = -1;
  int darker = 0, longest = 0;
  std::set<std::string> palettes;
  for (int i = 0; i < 10; ++i) {
    const Png shot = r.shot("fade" + std::to_string(i) + ".png");
    ASSERT_FALSE(shot.empty()) << i;
    palettes.insert(std::string(shot.palette.begin(), shot.palette.end()));
    long sum = 0;
    for (uint8_t c : shot.palette) sum += c;
    darker = last >= 0 && sum < last ? darker + 1 : 1;
    longest = std::max(longest, darker);
    last = sum;
  }
  EXPECT_GE(palettes.size(), 3u);
  EXPECT_GE(longest, 3) << "fewer than three steps of the fade were seen";
}

}  // namespace
}  // namespace faults
