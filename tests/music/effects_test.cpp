// SPDX-License-Identifier: MIT
// The channel effects, tick by tick: each case reads a value of the voice
// record after tick 0 and after each per-tick run of the row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "music/pitch.h"
#include "tests/music/music_rig.h"

namespace music::testing {
namespace {

using s3m::Cell;
using s3m::effect;
using s3m::note;

// Plays short one-channel modules through the player and compares voice fields with values worked
// out by hand. A test fills the cells first, because MusicRig::start loads the module and already
// plays tick 0; after that ticks(n) runs the player n times and next_row runs it until another row
// is read. Row-long behaviour goes through trace and a small reader such as volume_of, with
// TraceCase tables for slides and pitch effects. Some tests plant an odd value in the voice after
// start, so that a later reset, or its absence, can be seen.
constexpr uint8_t kC4 = note(4, 0);

// The value after tick 0 (the start) and after each of `runs` more ticks.
std::vector<int> trace(MusicRig& rig, int runs, const std::function<int(const VoiceState&)>& f) {
  // The rig must have been started: the first entry is the state tick 0 left, so the list has runs
  // + 1 entries. The rig stays advanced afterwards, and a second trace on it would begin where
  // this one ended.
  std::vector<int> out = {f(rig.voice(0))};
  for (int i = 0; i < runs; ++i) {
    rig.ticks(1);
    out.push_back(f(rig.voice(0)));
  }
  return out;
}

int volume_of(const VoiceState& v) {
  // The level sits above the low eight bits, so a stored 0x4000 reads as 64 and anything below one
  // whole step is dropped.
  return v.volume >> 8;
}
int period_of(const VoiceState& v) {
  return v.period;
}
// Being off is marked in the position, not in the volume, so this is 0 even when the voice still
// holds a volume.
int sounding(const VoiceState& v) {
  return v.position != kVoiceOff;
}

// Serves both the volume and the period suite. Both trace six runs, so expected needs seven
// entries; a shorter list fails the comparison even when its values are right.
struct TraceCase {
  const char* name;
  uint8_t effect;
  uint8_t info;
  uint8_t volume;             // volume column of the note
  std::vector<int> expected;  // after tick 0 and each per-tick run, speed 6
};

class music_volume_slides : public ::testing::TestWithParam<TraceCase> {};

TEST_P(music_volume_slides, VolumeTickByTick) {
  const TraceCase& c = GetParam();
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0,
               .note = kC4,
               .instrument = 1,
               .volume = c.volume,
               .effect = c.effect,
               .info = c.info}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(trace(rig, 6, volume_of), c.expected);
}

// Plain slides leave tick 0 alone, while fine slides act there too, which makes seven runs. For
// DFF each run takes 2 and adds 129 to a running fraction: 129 gives 62, then 258 passes 256 and
// takes one more, giving 59, with 2 left over. The other limits are 0 and 64: D0F goes from 4 to
// 0, not to -11, and DF0 from 60 to 64.
INSTANTIATE_TEST_SUITE_P(
    Speed6, music_volume_slides,
    ::testing::Values(
        TraceCase{"D0FDownBy15EachRun", effect('D'), 0x0F, 64, {64, 49, 34, 19, 4, 0, 0}},
        TraceCase{"DF0UpBy15EachRun", effect('D'), 0xF0, 0, {0, 15, 30, 45, 60, 64, 64}},
        // Fine slide down, amount 15 spread: whole 2, fraction 129, seven runs.
        TraceCase{"DFFFineDown", effect('D'), 0xFF, 64, {62, 59, 57, 54, 52, 49, 47}},
        // Whole 0, fraction 171: four carries over the row.
        TraceCase{"DF4FineDownBy4", effect('D'), 0xF4, 64, {64, 63, 62, 62, 61, 60, 60}},
        // Whole 1, fraction 1: seven runs of 1.
        TraceCase{"DF6FineDownBy7", effect('D'), 0xF6, 64, {63, 62, 61, 60, 59, 58, 57}},
        TraceCase{"D1FFineUpBy1", effect('D'), 0x1F, 30, {30, 30, 30, 30, 30, 31, 31}},
        TraceCase{"D40Up", effect('D'), 0x40, 10, {10, 14, 18, 22, 26, 30, 34}},
        TraceCase{"D43BothNibblesSlidesDown", effect('D'), 0x43, 30, {30, 27, 24, 21, 18, 15, 12}},
        // K: the slide half with K's info (the vibrato half has no depth yet).
        TraceCase{"K05", effect('K'), 0x05, 40, {40, 35, 30, 25, 20, 15, 10}}),
    CaseName());

class music_portamento : public ::testing::TestWithParam<TraceCase> {};

TEST_P(music_portamento, PeriodTickByTick) {
  const TraceCase& c = GetParam();
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = c.effect, .info = c.info}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(trace(rig, 6, period_of), c.expected);
}

// A larger period is a lower pitch, so E adds and F subtracts. Plain and fine amounts count four
// period units each: E02 moves 8 in five of the six runs, 1712 + 40 = 1752, and EF2 moves 8 once.
// The extra fine EE2 is not multiplied and ends at 1714.
INSTANTIATE_TEST_SUITE_P(
    Speed6, music_portamento,
    ::testing::Values(
        TraceCase{"E02SkipsTheFirstRun",
                  effect('E'),
                  0x02,
                  0,
                  {1712, 1712, 1720, 1728, 1736, 1744, 1752}},
        TraceCase{"F02", effect('F'), 0x02, 0, {1712, 1712, 1704, 1696, 1688, 1680, 1672}},
        TraceCase{"EF2FineAtTheLastRun",
                  effect('E'),
                  0xF2,
                  0,
                  {1712, 1712, 1712, 1712, 1712, 1712, 1720}},
        TraceCase{"EE2ExtraFine", effect('E'), 0xE2, 0, {1712, 1712, 1712, 1712, 1712, 1712, 1714}},
        TraceCase{"FF2", effect('F'), 0xF2, 0, {1712, 1712, 1712, 1712, 1712, 1712, 1704}},
        // J47 at speed 6: E-4, G-4, C-4 in turn.
        TraceCase{"J47", effect('J'), 0x47, 0, {1712, 1356, 1140, 1712, 1356, 1140, 1712}},
        // Vibrato leaves the period alone.
        TraceCase{"H48", effect('H'), 0x48, 0, {1712, 1712, 1712, 1712, 1712, 1712, 1712}}),
    CaseName());

// At speed 1 a row has a single per-tick run, the one a plain slide skips, and the fine slide of
// row 2 does not act either. One plain step of 0x10 would show as 64 units. Four ticks go past all
// three rows.
TEST(music_portamento_rows, EAtSpeedOneNeverActs) {
  s3m::Module m = one_channel_module();
  m.speed = 1;
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = effect('E'), .info = 0x10},
              {.row = 1, .effect = effect('E'), .info = 0x10},
              {.row = 2, .effect = effect('E'), .info = 0xF4}};
  MusicRig rig;
  rig.start(m);
  rig.ticks(4);
  EXPECT_EQ(rig.voice(0).period, 1712);
}

// The offsets go +4, +7, 0 and round again, so a fourth run ends on +4, whereas six runs end on 0.
// Row 1 has no effect and nothing puts the base pitch back, which the three ticks into that row
// confirm.
TEST(music_arpeggio, AtSpeedFourThePitchStaysAtTheFirstOffset) {
  s3m::Module m = one_channel_module();
  m.speed = 4;
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = effect('J'), .info = 0x47}};
  MusicRig rig;
  rig.start(m);
  rig.next_row();
  rig.ticks(3);
  EXPECT_EQ(rig.voice(0).period, 1356);  // E-4
  EXPECT_EQ(rig.voice(0).frequency, kFrequencyConstant / 1356);
}

// Semitone 11 plus 1 has to become semitone 0 of octave 5. The result is half the 1712 of C-4, as
// one octave up halves the period.
TEST(music_arpeggio, CarriesIntoTheNextOctave) {
  s3m::Module m = one_channel_module();
  cells(m) = {
      {.row = 0, .note = note(4, 11), .instrument = 1, .effect = effect('J'), .info = 0x10}};
  MusicRig rig;
  rig.start(m);
  rig.ticks(1);
  EXPECT_EQ(rig.voice(0).period, 856);  // C-5
}

// B-9 + 1 semitone leaves the table: that tick keeps the pitch, the voice
// keeps sounding, and the next steps (offset 0) play B-9 again.
TEST(music_arpeggio, PastTheTableSkipsOnlyThatTick) {
  s3m::Module m = one_channel_module();
  cells(m) = {
      {.row = 0, .note = note(9, 11), .instrument = 1, .effect = effect('J'), .info = 0x10}};
  MusicRig rig;
  rig.start(m);
  const uint16_t base_period = rig.voice(0).period;
  const uint32_t base_frequency = rig.voice(0).frequency;
  // Without a real period for B-9 the equality checks below could pass on a note that never got a
  // pitch.
  ASSERT_NE(base_period, 0);
  rig.ticks(1);  // step 0: +1, outside the table
  EXPECT_NE(rig.voice(0).position, kVoiceOff);
  EXPECT_EQ(rig.voice(0).period, base_period);
  EXPECT_EQ(rig.voice(0).frequency, base_frequency);
  rig.ticks(1);  // step 1: +0
  EXPECT_NE(rig.voice(0).position, kVoiceOff);
  EXPECT_EQ(rig.voice(0).frequency, base_frequency);
  rig.ticks(1);  // step 2, then step 0 again
  rig.ticks(1);
  EXPECT_NE(rig.voice(0).position, kVoiceOff);
  EXPECT_EQ(rig.voice(0).frequency, base_frequency);
}

// A sample of no bytes keeps the voice off, with or without a note in the
// offset's cell.
TEST(music_sample_offset, OnAnEmptySampleKeepsTheVoiceOff) {
  s3m::Module m = one_channel_module();
  m.instruments[0].data.clear();
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = effect('O'), .info = 0x01},
              {.row = 1, .effect = effect('O'), .info = 0x02}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.voice(0).position, kVoiceOff);
  // Row 1 has an offset but no note. Writing that offset as a position would replace kVoiceOff and
  // switch the voice on with nothing to play.
  rig.next_row();
  EXPECT_EQ(rig.voice(0).position, kVoiceOff);
}

TEST(music_vibrato, OffsetsThePitchNotThePeriod) {
  struct Case {
    uint8_t effect;
    uint16_t period_heard;  // at the second run: sine 50 x depth 8, shifted
  };
  // H gives 1712 + 25 = 1737 and U, shifted two bits further, 1712 + 6 = 1718. Only the frequency
  // follows these; the stored period stays 1712, so the swing never adds up from run to run. Two
  // runs of 4 positions leave vibrato_position at 8.
  for (Case c : {Case{effect('H'), 1712 + (400 >> 4)}, Case{effect('U'), 1712 + (400 >> 6)}}) {
    s3m::Module m = one_channel_module();
    cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = c.effect, .info = 0x48}};
    MusicRig rig;
    rig.start(m);
    rig.ticks(2);
    EXPECT_EQ(rig.voice(0).vibrato_position, 8);
    EXPECT_EQ(rig.voice(0).period, 1712);
    EXPECT_EQ(rig.voice(0).frequency, kFrequencyConstant / c.period_heard);
  }
}

// The high nibble of info picks the volume change and the low nibble the tick count. A count of 1
// in each case makes the first run retrigger.
struct RetrigCase {
  const char* name;
  uint8_t info;
  uint8_t volume;
  int after;
};

class music_retrigger : public ::testing::TestWithParam<RetrigCase> {};

TEST_P(music_retrigger, VolumeAfterTheFirstRetrigger) {
  const RetrigCase& c = GetParam();
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0,
               .note = kC4,
               .instrument = 1,
               .volume = c.volume,
               .effect = effect('Q'),
               .info = c.info}};
  MusicRig rig;
  rig.start(m);
  // Tick 0 has just started the note, so its position and start flag would already look like a
  // retrigger. Planting 555 and clearing the flags makes sure that what is checked below comes
  // from the run itself.
  rig.voice(0).position = 555;
  rig.voice(0).row_flags = 0;
  rig.ticks(1);
  EXPECT_EQ(rig.volume(0), c.after);
  EXPECT_EQ(rig.voice(0).position, 0u);
  EXPECT_NE(rig.voice(0).row_flags & kNoteStarts, 0);
}

// Fractions are cut off: two thirds of 31 gives 20, half of 41 gives 20 and three halves of 41
// gives 61. Results outside 0 to 64 are held at the limit, as in 10 - 16 and 60 + 16.
INSTANTIATE_TEST_SUITE_P(Changes, music_retrigger,
                         ::testing::Values(RetrigCase{"TimesTwoStopsAt64", 0xF1, 64, 64},
                                           RetrigCase{"Minus16StopsAt0", 0x51, 10, 0},
                                           RetrigCase{"TwoThirds", 0x61, 31, 20},
                                           RetrigCase{"Half", 0x71, 41, 20},
                                           RetrigCase{"ThreeHalves", 0xE1, 41, 61},
                                           RetrigCase{"Plus16StopsAt64", 0xD1, 60, 64},
                                           RetrigCase{"None", 0x81, 33, 33}),
                         CaseName());

TEST(music_retrigger_count, CountsTicksAndIsDroppedWithoutACount) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = effect('Q'), .info = 0x00},
              {.row = 1, .effect = effect('Q'), .info = 0x03}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.voice(0).effect, 0);  // no count, none remembered: dropped for the row
  rig.next_row();
  // Ticks alone do not move the position, so 555 stays until the third run retriggers the note.
  rig.voice(0).position = 555;
  rig.ticks(2);
  EXPECT_EQ(rig.voice(0).position, 555u);
  rig.ticks(1);
  EXPECT_EQ(rig.voice(0).position, 0u);
}

TEST(music_tremolo, StaysWithin0And64) {
  struct Case {
    uint8_t base;
    int lowest, highest;
  };
  // Sine, depth 15: +29 at the crest, -30 at the trough.
  for (Case c : {Case{60, 30, 64}, Case{10, 0, 39}}) {
    s3m::Module m = one_channel_module();
    // One long row gives 31 runs of the same effect, enough to meet both the crest and the trough
    // without a row change in between.
    m.speed = 32;
    cells(m) = {{.row = 0,
                 .note = kC4,
                 .instrument = 1,
                 .volume = c.base,
                 .effect = effect('R'),
                 .info = 0x4F}};
    MusicRig rig;
    rig.start(m);
    std::vector<int> v = trace(rig, 31, volume_of);
    v.erase(v.begin());  // tick 0 has no tremolo
    EXPECT_EQ(*std::min_element(v.begin(), v.end()), c.lowest) << int(c.base);
    EXPECT_EQ(*std::max_element(v.begin(), v.end()), c.highest) << int(c.base);
    // The swing is taken from this base each time. If the base moved with it, a clamped value such
    // as 60 + 29 held at 64 would shift the later ones.
    EXPECT_EQ(rig.voice(0).tremolo_base, c.base);
  }
}

// Row 1 turns glissando on before row 2 slides by 0x10 x 4 = 64 a run, starting at the second run:
// 1814, 1750, 1686, 1622, 1558, then 1524, where the target stops it. The pitch changes only once
// the period passes a semitone: 1686 is past C-4 (1712), 1622 is not yet past C#4 (1616), 1558 is.
// What sounds then is the slid period, not the semitone's own.
TEST(music_glissando, BThreeToDFourPassesCAndCSharp) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = note(3, 11), .instrument = 1},
              {.row = 1, .effect = effect('S'), .info = 0x11},
              {.row = 2, .note = note(4, 2), .effect = effect('G'), .info = 0x10}};
  MusicRig rig;
  rig.start(m);
  rig.next_row();
  rig.next_row();
  EXPECT_EQ(rig.voice(0).target_period, 1524);
  std::vector<int> notes = trace(rig, 6, [](const VoiceState& v) { return int(v.previous_note); });
  EXPECT_EQ(notes, (std::vector<int>{0x40, 0x40, 0x40, 0x41, 0x41, 0x42, 0x42}));

  // The first trace has used up the row, so the frequencies need a fresh rig taken to the same
  // row.
  MusicRig again;
  again.start(m);
  again.next_row();
  again.next_row();
  std::vector<int> heard = trace(again, 6, [](const VoiceState& v) { return int(v.frequency); });
  const int k = int(kFrequencyConstant);
  EXPECT_EQ(heard, (std::vector<int>{k / 1814, k / 1814, k / 1814, k / 1686, k / 1686, k / 1558,
                                     k / 1524}));
  EXPECT_EQ(again.voice(0).period, 1524);
}

// The note beside G only sets the target; starting it would put the position back to 0. One step
// is 0xFF x 4 = 1020 units for a distance of 96, so without the stop the period would land far
// beyond 1616. The second tick is needed because the first run does not slide.
TEST(music_tone_portamento, StopsAtTheTargetAndKeepsTheSampleGoing) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1},
              {.row = 1, .note = note(4, 1), .effect = effect('G'), .info = 0xFF}};
  MusicRig rig;
  rig.start(m);
  rig.voice(0).position = 321;
  rig.next_row();
  EXPECT_EQ(rig.voice(0).position, 321u);
  EXPECT_NE(rig.voice(0).row_flags & kTonePortamento, 0);
  rig.ticks(2);
  EXPECT_EQ(rig.voice(0).period, 1616);
}

// Info 0x21 sounds for 2 + 1 ticks and is silent for 1. Silence overwrites the position with
// kVoiceOff, so the old one has to be kept elsewhere and put back, which the planted 777 shows.
TEST(music_tremor, SoundsXPlusOneTicksSilentY) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = effect('I'), .info = 0x21}};
  MusicRig rig;
  rig.start(m);
  rig.voice(0).position = 777;
  EXPECT_EQ(trace(rig, 6, sounding), (std::vector<int>{1, 1, 1, 0, 1, 1, 1}));
  EXPECT_EQ(rig.voice(0).position, 777u);  // resumed where it stopped
}

TEST(music_note_cut_and_delay, TickByTick) {
  struct Case {
    uint8_t info;
    std::vector<int> sounding;
  };
  // The low nibble is the tick. A cut at 0 is ignored, but a delay of 0 drops the note, and so
  // does a delay of 9, which a row of speed 6 never reaches.
  for (const Case& c : {Case{0xC2, {1, 1, 0, 0, 0, 0, 0}}, Case{0xC0, {1, 1, 1, 1, 1, 1, 1}},
                        Case{0xD2, {0, 0, 1, 1, 1, 1, 1}}, Case{0xD0, {0, 0, 0, 0, 0, 0, 0}},
                        Case{0xD9, {0, 0, 0, 0, 0, 0, 0}}}) {
    s3m::Module m = one_channel_module();
    cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = effect('S'), .info = c.info}};
    MusicRig rig;
    rig.start(m);
    EXPECT_EQ(trace(rig, 6, sounding), c.sounding) << std::hex << int(c.info);
  }
}

TEST(music_note_cut_and_delay, DelayedNoteStartsWithItsPitchAndShadowOffset) {
  s3m::Module m = one_channel_module();
  cells(m) = {
      {.row = 0, .note = kC4, .instrument = 1, .volume = 33, .effect = effect('S'), .info = 0xD1}};
  MusicRig rig;
  rig.start(m, /*stereo=*/true);
  // The whole note is held back, not just its sound: the voice shows no note until the delay runs
  // out.
  EXPECT_EQ(rig.voice(0).note, 255);
  rig.ticks(1);
  EXPECT_EQ(rig.voice(0).note, kC4);
  EXPECT_EQ(rig.voice(0).period, 1712);
  EXPECT_EQ(rig.volume(0), 33);
  EXPECT_EQ(rig.voice(0).position, 0u);
  // In stereo voice 1 is the shadow of voice 0 and starts 100 samples in. The delayed start must
  // set up both.
  EXPECT_EQ(rig.voice(1).position, 100u);
}

TEST(music_panning, StereoOnlyAndBothVoicesOfThePair) {
  struct Case {
    uint8_t effect, info;
    uint8_t pan;
  };
  for (Case c :
       {Case{effect('X'), 0x00, 0}, Case{effect('X'), 0x40, 7}, Case{effect('X'), 0x80, 15},
        Case{effect('X'), 0xFF, 15}, Case{effect('S'), 0x83, 3}}) {
    s3m::Module m = one_channel_module();
    cells(m) = {{.row = 0, .effect = c.effect, .info = c.info}};
    MusicRig stereo;
    stereo.start(m, true);
    EXPECT_EQ(stereo.voice(0).pan, c.pan) << std::hex << int(c.info);
    EXPECT_EQ(stereo.voice(1).pan, c.pan) << std::hex << int(c.info);
    MusicRig mono;
    // The effect would act at tick 0, inside start, so the marker has to be in place before that
    // call.
    mono.voice(0).pan = 9;
    mono.start(m, false);
    EXPECT_EQ(mono.voice(0).pan, 9);
  }
}

// A zero high nibble keeps the old one, so 0x08 after 0x4F gives 0x48. F with 0 takes the 0x03
// that E left, and D, with nothing remembered, stays 0.
TEST(music_effect_memory, ZeroRepeatsSplitKeepsDepthEShared) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1, .effect = effect('H'), .info = 0x4F},
              {.row = 1, .effect = effect('H'), .info = 0x08},
              {.row = 2, .effect = effect('H'), .info = 0x00},
              {.row = 3, .effect = effect('E'), .info = 0x03},
              {.row = 4, .effect = effect('F'), .info = 0x00},
              {.row = 5, .effect = effect('D'), .info = 0x00}};
  MusicRig rig;
  rig.start(m);
  std::vector<int> infos = {rig.voice(0).info};
  for (int r = 1; r <= 5; ++r) {
    rig.next_row();
    infos.push_back(rig.voice(0).info);
  }
  EXPECT_EQ(infos, (std::vector<int>{0x4F, 0x48, 0x48, 0x03, 0x03, 0x00}));
  // Effect numbers begin at 1, hence the - 1. The shared value lives in E's slot and F's own slot
  // is never filled.
  EXPECT_EQ(rig.voice(0).memory[effect('E') - 1], 0x03);
  EXPECT_EQ(rig.voice(0).memory[effect('F') - 1], 0x00);
}

TEST(music_special, FinetuneAndWaveforms) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = kC4, .instrument = 1},
              {.row = 1, .effect = effect('S'), .info = 0x20},
              {.row = 2, .note = kC4, .effect = effect('S'), .info = 0x31},
              {.row = 3, .effect = effect('S'), .info = 0x46}};
  MusicRig rig;
  rig.start(m);
  rig.next_row();
  EXPECT_EQ(rig.voice(0).c2spd, 7895);
  EXPECT_EQ(rig.voice(0).period, 1712);  // not recomputed until the next note
  rig.voice(0).vibrato_position = 5;
  rig.next_row();
  // The new rate reaches the period through the note in row 2: 14317456 / 7895 is 1813, against
  // 1712 at the rate before.
  EXPECT_EQ(rig.voice(0).period, 14317456 / 7895);
  EXPECT_EQ(rig.voice(0).vibrato_wave, 1);
  EXPECT_EQ(rig.voice(0).vibrato_position, 0);
  rig.voice(0).tremolo_position = 5;
  rig.next_row();
  EXPECT_EQ(rig.voice(0).tremolo_wave, 2);
  EXPECT_EQ(rig.voice(0).tremolo_position, 5);  // bit 2: the position stays
}

TEST(music_song_effects, SpeedAndGlobalVolume) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .effect = effect('A'), .info = 3},
              {.row = 1, .effect = effect('A'), .info = 0},
              {.row = 2, .effect = effect('V'), .info = 20}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.player().speed, 3);
  rig.next_row();
  EXPECT_EQ(rig.player().speed, 3);
  // Row 1 begins after three ticks of 441 frames, so the new speed already counts for the row that
  // sets it.
  EXPECT_EQ(rig.rows[1].frame, 3u * 441u);
  rig.next_row();
  EXPECT_EQ(rig.player().requested_global_volume, 20);
  EXPECT_EQ(rig.player().global_volume, 20);  // applied at the end of the row
}

}  // namespace
}  // namespace music::testing
