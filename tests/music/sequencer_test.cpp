// SPDX-License-Identifier: MIT
// The song's course and timing: rows, orders, breaks, jumps, loops, delays,
// how a cell's note and instrument take effect, and the stereo shadow voice.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "music/pitch.h"
#include "tests/music/music_rig.h"

namespace music::testing {
namespace {

using s3m::Cell;
using s3m::effect;
using s3m::note;

// Rows of the log as (order index, row).
std::vector<std::pair<int, int>> course(const std::vector<RowEvent>& rows) {
  // Drops pattern and frame, so that a test can compare the path through the song without its
  // timing.
  std::vector<std::pair<int, int>> out;
  for (const RowEvent& r : rows) out.emplace_back(r.order_index, r.row);
  return out;
}

// A tick is 110250 / (2 x 125) = 441 frames, and six ticks make 2646. start() has already read row
// 0, so two next_row() calls give three rows.
TEST(music_timing, SpeedSixTempo125RowsAre2646FramesApart) {
  MusicRig rig;
  rig.start(one_channel_module());
  EXPECT_EQ(rig.player().samples_per_tick, 441u);
  rig.next_row();
  rig.next_row();
  ASSERT_EQ(rig.rows.size(), 3u);
  EXPECT_EQ(rig.rows[0].frame, 0u);
  EXPECT_EQ(rig.rows[1].frame, 2646u);
  EXPECT_EQ(rig.rows[2].frame, 5292u);
}

// Row 1 itself still begins at 441, after one old tick. Its T40 (tempo 64) already stretches the
// tick that row 1 starts, so row 2 comes 861 frames later, not 441.
TEST(music_timing, TempoEffectChangesTheTickLengthFromItsOwnTick) {
  s3m::Module m = one_channel_module();
  m.speed = 1;
  cells(m) = {Cell{.row = 1, .effect = effect('T'), .info = 0x40}};
  MusicRig rig;
  rig.start(m);
  rig.ticks(3);
  EXPECT_EQ(rig.player().tempo, 0x40);
  EXPECT_EQ(rig.player().samples_per_tick, 861u);  // 110250 / 128
  ASSERT_GE(rig.rows.size(), 4u);
  EXPECT_EQ(rig.rows[1].frame, 441u);
  EXPECT_EQ(rig.rows[2].frame, 441u + 861u);
  EXPECT_EQ(rig.rows[3].frame, 441u + 2 * 861u);
}

// Tempo 0 has no tick length: the header's 0 starts at 125, T00 keeps the tempo.
TEST(music_timing, TempoZeroKeepsTheTempoInEffect) {
  s3m::Module m = one_channel_module();
  m.tempo = 0;
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.player().tempo, 125);
  EXPECT_EQ(rig.player().samples_per_tick, 441u);

  // A tempo other than 125 shows that T00 keeps the current value instead of falling back to the
  // default. 110250 / 300 is 367.5, cut down to 367.
  m.tempo = 150;
  cells(m) = {Cell{.row = 0, .effect = effect('T'), .info = 0}};
  MusicRig rig2;
  rig2.start(m);
  rig2.ticks(10);
  EXPECT_EQ(rig2.player().tempo, 150);
  EXPECT_EQ(rig2.player().samples_per_tick, 367u);
}

// The length of first_patterns also sets how long the song runs, so a case that should show the
// wrap needs enough entries to reach it.
struct OrderCase {
  const char* name;
  std::vector<uint8_t> orders;
  std::vector<std::pair<int, int>> first_patterns;  // (order index, pattern) at row 0
};

class music_orders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(music_orders, PatternsFollowTheOrderList) {
  const OrderCase& c = GetParam();
  s3m::Module m = one_channel_module();
  m.speed = 1;
  // Patterns 0 to 2 exist, so a 7 in an order list is past the count.
  m.patterns.resize(3);
  m.orders = c.orders;
  MusicRig rig;
  rig.start(m);
  // One pattern takes 64 ticks at speed 1. As start() has already read one row, the last tick
  // reads row 0 of one pattern too many; the size check in the loop below leaves it out.
  rig.ticks(int(64 * c.first_patterns.size()));
  std::vector<std::pair<int, int>> got;
  for (const RowEvent& r : rig.rows)
    if (r.row == 0 && got.size() < c.first_patterns.size())
      got.emplace_back(r.order_index, r.pattern);
  EXPECT_EQ(got, c.first_patterns);
}

// The order index logged is that of the entry played, not a count of patterns: {254, 0, 254, 1}
// gives 1, then 3, then 1 again after the wrap. A 255 in first place plays pattern 0, whereas a
// list of markers alone, or markers and then 255, gives the silent pattern 255.
INSTANTIATE_TEST_SUITE_P(
    Lists, music_orders,
    ::testing::Values(
        OrderCase{"EndRestartsAtOrderZero", {0, 1, 255}, {{0, 0}, {1, 1}, {0, 0}, {1, 1}}},
        OrderCase{"MarkersAreSteppedOver", {254, 0, 254, 1}, {{1, 0}, {3, 1}, {1, 0}}},
        OrderCase{"EndFirstPlaysPatternZero", {255}, {{0, 0}, {0, 0}}},
        OrderCase{"EndOfListWraps", {2, 1}, {{0, 2}, {1, 1}, {0, 2}}},
        // No playable entry: silence (pattern 255, empty), rows still counted.
        OrderCase{"OnlyMarkersIsSilence", {254, 254}, {{1, 255}, {1, 255}}},
        OrderCase{"MarkersThenEndIsSilence", {254, 255}, {{255, 255}, {255, 255}}},
        OrderCase{"NoOrdersIsSilence", {}, {{255, 255}, {255, 255}}},
        // A pattern number beyond the pattern count is an empty pattern.
        OrderCase{"PatternBeyondTheCount", {7, 0}, {{0, 7}, {1, 0}}}),
    CaseName());

struct BreakCase {
  const char* name;
  std::vector<Cell> cells;    // in pattern 0 at row 10
  std::pair<int, int> after;  // (order index, row) read after row 10
};

class music_breaks : public ::testing::TestWithParam<BreakCase> {};

// Row 10 is the eleventh row read, at index 10 of the log, so index 11 holds the row that the
// effects chose. Two channels are in use because some cases put B and C on the same row.
TEST_P(music_breaks, RowAfterTheBreak) {
  const BreakCase& c = GetParam();
  s3m::Module m = one_channel_module();
  m.channels = s3m::Module::default_channels(2);
  m.speed = 1;
  m.patterns.resize(3);
  m.orders = {0, 1, 2};
  cells(m) = c.cells;
  MusicRig rig;
  rig.start(m);
  rig.ticks(12);
  ASSERT_GE(rig.rows.size(), 12u);
  EXPECT_EQ(course(rig.rows)[10], std::make_pair(0, 10));
  EXPECT_EQ(course(rig.rows)[11], c.after);
}

// The digits of C's parameter are read as decimal, so 0x15 is row 15 and 0x63 is row 63. Cells
// take effect in channel order: a C after a B keeps the jump's order and sets the row, while a B
// after a C puts the row back to 0.
INSTANTIATE_TEST_SUITE_P(
    Effects, music_breaks,
    ::testing::Values(
        BreakCase{"C00", {{.row = 10, .effect = effect('C'), .info = 0x00}}, {1, 0}},
        BreakCase{"C15", {{.row = 10, .effect = effect('C'), .info = 0x15}}, {1, 15}},
        BreakCase{"C63", {{.row = 10, .effect = effect('C'), .info = 0x63}}, {1, 63}},
        // No row 64 or 99: the next pattern's first row, one rule for every
        // target past the pattern (row 64 does not skip a pattern).
        BreakCase{"C64", {{.row = 10, .effect = effect('C'), .info = 0x64}}, {1, 0}},
        BreakCase{"C99", {{.row = 10, .effect = effect('C'), .info = 0x99}}, {1, 0}},
        BreakCase{"B02", {{.row = 10, .effect = effect('B'), .info = 2}}, {2, 0}},
        BreakCase{"BBeyondTheOrderCount", {{.row = 10, .effect = effect('B'), .info = 9}}, {0, 0}},
        BreakCase{"BThenC",
                  {{.row = 10, .channel = 0, .effect = effect('B'), .info = 2},
                   {.row = 10, .channel = 1, .effect = effect('C'), .info = 0x05}},
                  {2, 5}},
        BreakCase{"CThenB",
                  {{.row = 10, .channel = 0, .effect = effect('C'), .info = 0x05},
                   {.row = 10, .channel = 1, .effect = effect('B'), .info = 2}},
                  {2, 0}}),
    CaseName());

// SB2 asks for two repeats after the first pass, so rows 8 to 10 are read three times. The start
// and 17 ticks read 18 rows: 8 before the loop, 9 in it and row 11. The count must be idle again
// once the loop is left.
TEST(music_loops, Sb2AfterSb0PlaysTheBodyThreeTimes) {
  s3m::Module m = one_channel_module();
  m.speed = 1;
  cells(m) = {{.row = 8, .effect = effect('S'), .info = 0xB0},
              {.row = 10, .effect = effect('S'), .info = 0xB2}};
  MusicRig rig;
  rig.start(m);
  rig.ticks(17);
  std::vector<int> got;
  for (size_t i = 8; i < rig.rows.size() && got.size() < 10; ++i) got.push_back(rig.rows[i].row);
  EXPECT_EQ(got, (std::vector<int>{8, 9, 10, 8, 9, 10, 8, 9, 10, 11}));
  EXPECT_EQ(rig.player().loop_count, kLoopIdle);
}

// With no SB0 before it, the loop goes back to row 1, not row 0. The start and 8 ticks give
// exactly the nine rows indexed below, so a longer comparison needs more ticks.
TEST(music_loops, LoopWithoutStartReturnsToRowOne) {
  s3m::Module m = one_channel_module();
  m.speed = 1;
  cells(m) = {{.row = 3, .effect = effect('S'), .info = 0xB1}};
  MusicRig rig;
  rig.start(m);
  rig.ticks(8);
  std::vector<int> got;
  for (size_t i = 0; i < 9; ++i) got.push_back(rig.rows[i].row);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 1, 2, 3, 4, 5}));
}

// In stereo the one channel has two voices. SB1 must still give a single repeat of rows 2 and 3,
// as in mono; the loop count belongs to the song and not to each voice.
TEST(music_loops, ShadowVoiceDoesNotCountTheLoopTwice) {
  s3m::Module m = one_channel_module();
  m.speed = 1;
  cells(m) = {{.row = 2, .effect = effect('S'), .info = 0xB0},
              {.row = 3, .effect = effect('S'), .info = 0xB1}};
  MusicRig rig;
  rig.start(m, /*stereo=*/true);
  rig.ticks(7);
  std::vector<int> got;
  for (size_t i = 0; i < 8; ++i) got.push_back(rig.rows[i].row);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 2, 3, 4, 5}));
}

// SE3 adds three row lengths to the row's own, so row 3 comes 4 x 6 ticks, or 10584 frames, after
// row 2. The log gets row 2 once, and the delay is back at 0 when row 3 is read.
TEST(music_delay, Se3MakesTheRowLastFourRowsAndReadsItOnce) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 2, .note = note(4, 0), .instrument = 1, .effect = effect('S'), .info = 0xE3}};
  MusicRig rig;
  rig.start(m);
  rig.next_row();
  rig.next_row();
  rig.voice(0).position = 999;  // a second reading of the cell would restart the note
  rig.next_row();
  ASSERT_EQ(rig.rows.size(), 4u);
  EXPECT_EQ(rig.voice(0).position, 999u);
  EXPECT_EQ(rig.rows[2].row, 2);
  EXPECT_EQ(rig.rows[3].row, 3);
  EXPECT_EQ(rig.rows[3].frame - rig.rows[2].frame, 4u * 2646u);
  EXPECT_EQ(rig.player().pattern_delay, 0);
}

// An instrument number without a note.
TEST(music_cells, SameInstrumentWithoutNoteResetsTheVolumeOnly) {
  // The default of 50 differs from the cell's 20, so the reset in row 1 can be seen. The position
  // and the clear kNoteStarts bit show that the sample plays on.
  s3m::Module m = one_channel_module();
  m.instruments[0].volume = 50;
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1, .volume = 20},
              {.row = 1, .instrument = 1}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.volume(0), 20);
  rig.voice(0).position = 1234;  // as if it had played on
  rig.next_row();
  EXPECT_EQ(rig.volume(0), 50);
  EXPECT_EQ(rig.voice(0).position, 1234u);
  EXPECT_EQ(rig.voice(0).row_flags & kNoteStarts, 0);
}

// A change of instrument takes the new sample's end and default volume and starts the last note
// again from byte 0, unlike a repeat of the same number, which leaves the position alone.
TEST(music_cells, OtherInstrumentWithoutNoteRestartsTheLastNote) {
  s3m::Module m = one_channel_module();
  s3m::Sample second;
  second.data = s3m::square_wave(3000);
  second.volume = 40;
  // Twice 8363, which halves the period of C-4 from 1712 to 856.
  second.c2spd = 16726;
  m.instruments.push_back(second);
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1, .volume = 20},
              {.row = 1, .instrument = 2}};
  MusicRig rig;
  rig.start(m);
  rig.voice(0).position = 1234;
  rig.next_row();
  const VoiceState& v = rig.voice(0);
  EXPECT_EQ(v.instrument, 2);
  EXPECT_EQ(v.end, 3000u);
  EXPECT_EQ(v.position, 0u);
  EXPECT_NE(v.row_flags & kNoteStarts, 0);
  EXPECT_EQ(v.note, note(4, 0));
  EXPECT_EQ(rig.volume(0), 40);
  EXPECT_EQ(v.period, 856);  // C-4 at twice the rate
}

// Both sources of a volume are capped: row 0 takes the instrument's 99, and row 1, having no
// instrument number, takes the column's 200. The tremolo base must hold the capped value too.
TEST(music_cells, VolumesAbove64CountAs64) {
  s3m::Module m = one_channel_module();
  m.instruments[0].volume = 99;
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1},
              {.row = 1, .note = note(4, 0), .volume = 200}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.volume(0), 64);
  rig.next_row();
  EXPECT_EQ(rig.volume(0), 64);
  EXPECT_EQ(rig.voice(0).tremolo_base, 64);
}

// The volume stays at row 0's 20 although the note-off cell carries 50; the voice is ended by its
// position, not by a volume of 0.
TEST(music_cells, NoteOffIgnoresTheVolumeColumn) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1, .volume = 20},
              {.row = 1, .note = s3m::kNoteOff, .volume = 50}};
  MusicRig rig;
  rig.start(m);
  rig.next_row();
  EXPECT_EQ(rig.volume(0), 20);
  EXPECT_EQ(rig.voice(0).position, kVoiceOff);
  EXPECT_EQ(rig.voice(0).note, 255);
}

// The step is the number of sample bytes per output frame in 16.16 fixed point. 8362 Hz is below
// the 22050 Hz output, so the whole part is 0 and the fraction is 24853, about 0.38 of a byte.
TEST(music_cells, NoteGivesPeriodAndFrequency) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  MusicRig rig;
  rig.start(m);
  const VoiceState& v = rig.voice(0);
  EXPECT_EQ(v.period, 1712);
  EXPECT_EQ(v.frequency, 8362u);
  EXPECT_EQ(v.step_int, 0u);
  EXPECT_EQ(v.step_fraction, uint16_t((8362u * 65536u) / 22050u));
  EXPECT_EQ(rig.volume(0), 64);  // the instrument's default
}

// One channel gives two voices at opposite ends of the pan range, 15 and 0. The shadow plays the
// same sample from a later byte, so its start position must survive the start of the note, which
// for voice 0 means byte 0.
TEST(music_stereo, ShadowVoiceStartsAtByte100OfA6400ByteSample) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  MusicRig rig;
  rig.start(m, /*stereo=*/true);
  EXPECT_EQ(rig.player().voice_count, 2);
  EXPECT_EQ(rig.voice(0).position, 0u);
  EXPECT_EQ(rig.voice(1).position, 100u);
  EXPECT_NE(rig.voice(1).row_flags & kStartAtPosition, 0);
  EXPECT_EQ(rig.voice(0).pan, 15);
  EXPECT_EQ(rig.voice(1).pan, 0);
  EXPECT_EQ(rig.voice(1).setting & kSettingShadow, kSettingShadow);
}

// Values a pitch computation cannot divide by: silence instead.
struct SilenceCase {
  const char* name;
  uint32_t c2spd;
  Cell cell;
  // False means that the voice's position is kVoiceOff; the silent cases here also expect a period
  // of 0.
  bool sounds;
  uint16_t period;
};

class music_pitch_guards : public ::testing::TestWithParam<SilenceCase> {};

// The start and 12 ticks cover all six ticks of row 0 and go on into row 2, so a slide has had its
// chance to act and a silent voice must have stayed silent.
TEST_P(music_pitch_guards, VoiceAfterRowZero) {
  const SilenceCase& c = GetParam();
  s3m::Module m = one_channel_module();
  m.instruments[0].c2spd = c.c2spd;
  cells(m) = {c.cell};
  MusicRig rig;
  rig.start(m);
  rig.ticks(12);
  EXPECT_EQ(rig.voice(0).position != kVoiceOff, c.sounds);
  EXPECT_EQ(rig.voice(0).period, c.period);
}

// A c2spd of 0 is the one bad value that still sounds, as 8363. Note 0x4C has semitone 12 in its
// low digit, one past the last valid 11. The tone slide and the lone instrument number have no
// earlier note to take a pitch from, and the last case slides a very high note up until its period
// reaches 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, music_pitch_guards,
    ::testing::Values(
        SilenceCase{"C2spdZeroCountsAs8363",
                    0,
                    {.row = 0, .note = note(4, 0), .instrument = 1},
                    true,
                    1712},
        SilenceCase{
            "SemitoneTwelveIsSilent", 8363, {.row = 0, .note = 0x4C, .instrument = 1}, false, 0},
        SilenceCase{"ToneSlideOnAFreshVoiceWithoutNote",
                    8363,
                    {.row = 0, .effect = effect('G'), .info = 0x10},
                    false,
                    0},
        SilenceCase{"InstrumentWithoutAnyNote", 8363, {.row = 0, .instrument = 1}, false, 0},
        SilenceCase{
            "SlideUpToPeriodZero",
            8363,
            {.row = 0, .note = note(9, 11), .instrument = 1, .effect = effect('F'), .info = 0xF7},
            false,
            0}),
    CaseName());

// The first three numbers are what the module says; the rest is what the voice must hold after the
// note starts.
struct LoopCase {
  const char* name;
  uint32_t length, loop_begin, loop_end;
  uint8_t flags;  // expected sample_flags
  uint32_t end, loop_length;
};

class music_sample_loops : public ::testing::TestWithParam<LoopCase> {};

TEST_P(music_sample_loops, PlayEndAndLoop) {
  const LoopCase& c = GetParam();
  s3m::Module m = one_channel_module();
  m.instruments[0].data = s3m::square_wave(c.length);
  // Set in all cases, so a flag of 0 in the voice means that the player itself rejected the loop.
  m.instruments[0].looped = true;
  m.instruments[0].loop_begin = c.loop_begin;
  m.instruments[0].loop_end = c.loop_end;
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.voice(0).sample_flags, c.flags);
  EXPECT_EQ(rig.voice(0).end, c.end);
  EXPECT_EQ(rig.voice(0).loop_length, c.loop_length);
}

// The loop end is first cut to the sample length, and the loop length is then end minus begin:
// 9000 becomes 6400, and 6400 - 100 = 6300. With nothing left between begin and end the loop flag
// is dropped, but the end still holds: the last case stops at 4000 of its 6400 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, music_sample_loops,
    ::testing::Values(LoopCase{"Ordinary", 6400, 3086, 6000, 1, 6000, 2914},
                      LoopCase{"LoopEndBeyondLength", 6400, 100, 9000, 1, 6400, 6300},
                      LoopCase{"EmptyLoopPlaysUnlooped", 6400, 6400, 6400, 0, 6400, 0},
                      LoopCase{"LoopBeginAfterEndPlaysUnlooped", 6400, 5000, 4000, 0, 4000, 0}),
    CaseName());

// The sequencer does not depend on having voices: 500 ticks at speed 6 bring the log to 84 rows,
// more than one whole pattern, while the cell in row 0 starts nothing.
TEST(music_voices, NoChannelInUseRunsSilently) {
  s3m::Module m = one_channel_module();
  m.channels.fill(s3m::kChannelUnused);
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  MusicRig rig;
  rig.start(m);
  rig.ticks(500);
  EXPECT_EQ(rig.player().voice_count, 0);
  EXPECT_EQ(rig.voice(0).position, kVoiceOff);
  EXPECT_GT(rig.rows.size(), 64u);
}

// Stereo needs two voices for each channel, so the 32 voices serve 16 channels and the last 4 of
// these 20 get none. Mono uses one voice per channel and takes all 20.
TEST(music_voices, MonoTakesAll32ChannelsStereoThe16First) {
  s3m::Module m = one_channel_module();
  m.channels = s3m::Module::default_channels(20);
  MusicRig mono;
  mono.start(m);
  EXPECT_EQ(mono.player().voice_count, 20);
  MusicRig stereo;
  stereo.start(m, true);
  EXPECT_EQ(stereo.player().voice_count, 32);
}

}  // namespace
}  // namespace music::testing
