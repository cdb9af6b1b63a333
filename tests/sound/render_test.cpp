// SPDX-License-Identifier: MIT
// End to end through each card: what the DAC got has the pitch the note
// table gives, and its note onsets fall where the sequencer read the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "music/player.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

using pc::CardKind;
using s3m::note;

constexpr double kPitClock = 1193182.0;

struct CardCase {
  const char* name;
  CardKind card;
  int rate;      // the card's output rate
  int channels;  // of its output
  // Output samples per player frame (22,050 a second).
  double samples_per_frame;
  // The pitch the card makes of a rate in Hz (its own rounding of the step).
  double (*played_rate)(double hz);
};

double sb_rate(double hz) {
  const double step = std::floor(hz / 22050 * 65536) / 65536;  // the 16.16 step
  return step * 21739.13;                                      // 1,000,000 / 46 frames a second
}

double gus_rate(double hz) {
  return std::floor(hz / 19) / 1024 * (617400.0 / 32);  // frequency control at 32 voices
}

// A tick is 64 timer interrupts at 46600 / 125 = 372.
constexpr double kGusSamplesPerFrame = 64 * 372 / kPitClock * (617400.0 / 32) / 441;

const CardCase kCards[] = {
    {"Sb", CardKind::Sb, 21739, 1, 1023.0 / 1024, sb_rate},
    {"SbPro", CardKind::SbPro, 21739, 2, 1022.0 / 1024, sb_rate},
    {"Sb16", CardKind::Sb16, 21739, 2, 1022.0 / 1024, sb_rate},
    {"Gus", CardKind::Gus, 19294, 2, kGusSamplesPerFrame, gus_rate},
};

class Render : public ::testing::TestWithParam<CardCase> {};

TEST_P(Render, OneNoteHasTheNoteTablesPitch) {
  const CardCase& c = GetParam();
  SoundRig rig({.card = c.card});
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  s3m::Sample s;
  s.data = s3m::square_wave(8000, 32);
  s.looped = true;
  s.loop_end = 8000;
  s.c2spd = 8363;
  m.instruments.push_back(s);
  m.patterns.resize(1);
  m.patterns[0].cells = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  m.orders = {0};
  rig.put_module(m);
  rig.start();
  rig.run_for(800 * pc::kMilli);
  rig.stop();
  ASSERT_EQ(rig.audio.format.rate, c.rate);
  ASSERT_EQ(rig.audio.format.channels, c.channels);
  const std::vector<double> all = rig.audio.channel(0);
  ASSERT_GT(all.size(), size_t(c.rate / 2));
  const std::vector<double> part(all.begin() + c.rate / 5, all.begin() + c.rate / 5 + c.rate / 2);

  // C-4 at C2SPD 8363: period 1712, 14,317,056 / 1712 = 8362 Hz; 32 bytes a cycle.
  const double table_rate = 14317056.0 / 1712;
  EXPECT_EQ(rig.p->music.voices[0].frequency, uint32_t(table_rate));
  const double heard = fundamental(part, c.rate, 200, 320);
  EXPECT_NEAR(heard, table_rate / 32, table_rate / 32 * 0.02) << "far from the note table's pitch";
  EXPECT_NEAR(heard, c.played_rate(uint32_t(table_rate)) / 32, 0.5) << "not the card's own pitch";
}

TEST_P(Render, RowOnsetsFollowTheRowLog) {
  const CardCase& c = GetParam();
  SoundRig rig({.card = c.card});
  std::vector<music::RowEvent> rows;
  rig.p->music.row_observer = {[](void* ctx, const music::RowEvent& e) {
                                 static_cast<std::vector<music::RowEvent>*>(ctx)->push_back(e);
                               },
                               &rows};
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  m.speed = 3;
  s3m::Sample s;
  s.data = s3m::square_wave(800, 16);  // about 0.1 s at C-4, then silence
  m.instruments.push_back(s);
  m.patterns.resize(1);
  for (uint8_t r = 0; r < 48; r += 8)
    m.patterns[0].cells.push_back({.row = r, .note = note(4, r / 8), .instrument = 1});
  m.orders = {0};
  rig.put_module(m);
  rig.start();
  rig.run_for(3 * pc::kSecond);
  rig.stop();

  std::vector<uint64_t> note_frames;
  for (const music::RowEvent& e : rows)
    if (e.order_index == 0 && e.row % 8 == 0 && e.row < 48 && note_frames.size() < 6 &&
        (note_frames.empty() || e.frame > note_frames.back()))
      note_frames.push_back(e.frame);
  ASSERT_EQ(note_frames.size(), 6u);
  const std::vector<size_t> heard = onsets(rig.audio.channel(0), 16, 3.0);
  ASSERT_GE(heard.size(), 6u);
  // From the second note on: a Sound Blaster plays the first half twice (the
  // start's block and the first interrupt's), so the first note comes early.
  for (size_t k = 2; k < 6; ++k) {
    const double expect = double(note_frames[k] - note_frames[1]) * c.samples_per_frame;
    EXPECT_NEAR(double(heard[k] - heard[1]), expect, 48.0) << "note " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(sound_render, Render, ::testing::ValuesIn(kCards), CaseName());

}  // namespace
}  // namespace sound_test
