// SPDX-License-Identifier: MIT
// The title sequence: two timed waits on the DOS clock, each ended early by a
// key (used up) or a mouse button (held: both pictures flash by).
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "tests/frame/scenario.h"

namespace {

using scenario::find_line;

// A DOS time of day in hundredths, from `int 21 ah=2c -> cx=HHMM dx=SSCC`.
long hundredths(const std::string& line) {
  unsigned cx = 0, dx = 0;
  if (std::sscanf(line.c_str(), "int 21 ah=2c -> cx=%4x dx=%4x", &cx, &dx) != 2) return -1;
  return ((long(cx >> 8) * 60 + long(cx & 0xFF)) * 60 + long(dx >> 8)) * 100 + long(dx & 0xFF);
}

struct Wait {
  long first = -1, last = -1;  // trace lines of its first and last clock reading
  long length() const { return last - first; }
};

// The clock readings between two trace lines.
Wait clock_readings(const std::vector<std::string>& t, long from, long to) {
  Wait w;
  for (long l = find_line(t, "int 21 ah=2c", from); l >= 0 && l < to;
       l = find_line(t, "int 21 ah=2c", l + 1)) {
    if (w.first < 0) w.first = l;
    w.last = l;
  }
  return w;
}

// The two waits: after the mouse set-up, each begins at the flush behind its
// picture's load; the first ends before the second picture's file is opened,
// the second before the display is switched off.
std::vector<Wait> title_waits(const std::vector<std::string>& t) {
  const long reset = find_line(t, "int 33 ax=0000");
  const long flush1 = find_line(t, "int 21 ax=0c00", reset);
  const long open2 = find_line(t, "int 21 ah=3d \"MP#64.EXE\"", flush1);
  const long flush2 = find_line(t, "int 21 ax=0c00", open2);
  const long off = find_line(t, "int 10 ax=1201", flush2);
  if (reset < 0 || flush1 < 0 || open2 < 0 || flush2 < 0 || off < 0) return {};
  return {clock_readings(t, flush1, open2), clock_readings(t, flush2, off)};
}

long wait_hundredths(const std::vector<std::string>& t, const Wait& w) {
  return hundredths(t[size_t(w.last)]) - hundredths(t[size_t(w.first)]);
}

struct TitleCase {
  const char* name;
  std::string script;
  std::vector<std::string> options;
  long min1, max1, min2, max2;  // the waits' lengths in hundredths
  friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

class frame_title : public ::testing::TestWithParam<TitleCase> {};

TEST_P(frame_title, TheWaitsKeepTheirLengthsOrEndByInput) {
  const TitleCase& c = GetParam();
  scenario::Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  auto run = s.run(c.script, c.options);
  auto waits = title_waits(run.trace);
  ASSERT_EQ(waits.size(), 2u);
  ASSERT_GE(waits[0].first, 0);
  ASSERT_GE(waits[1].first, 0);
  const long w1 = wait_hundredths(run.trace, waits[0]);
  const long w2 = wait_hundredths(run.trace, waits[1]);
  EXPECT_GE(w1, c.min1);
  EXPECT_LE(w1, c.max1);
  EXPECT_GE(w2, c.min2);
  EXPECT_LE(w2, c.max2);
  // Each wait ends in a fade (which reads the DAC first), the first before the
  // second picture's wait begins; then the display is left off for the
  // interface to be drawn unseen.
  const long fade1 = find_line(run.trace, "int 10 ax=1017", waits[0].last);
  EXPECT_GT(fade1, waits[0].last);
  EXPECT_LT(fade1, waits[1].first);
  const long fade2 = find_line(run.trace, "int 10 ax=1017", waits[1].last);
  const long off = find_line(run.trace, "int 10 ax=1201 bx=0036", waits[1].last);
  EXPECT_GT(fade2, waits[1].last);
  EXPECT_GT(off, fade2);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, frame_title,
    ::testing::Values(
        TitleCase{"ByTime", "wait 10s\n", {}, 200, 300, 400, 500},
        // A key typed before the first flush is thrown away: the wait is whole.
        TitleCase{"KeyBeforeTheFlushIsLost", "key Space\nwait 10s\n", {}, 200, 300, 400, 500},
        // A key in the first wait ends it and is used up: the second is whole.
        TitleCase{"KeyEndsOneWait", "wait 1s\nkey Space\nwait 10s\n", {}, 50, 150, 400, 500},
        // A held button ends both waits at their first poll.
        TitleCase{"HeldButtonFlashesBoth", "down left\nwait 10s\n", {}, 0, 2, 0, 2},
        // Without a mouse the buttons are not read at all.
        TitleCase{
            "NoMouseIgnoresButtons", "down left\nwait 10s\n", {"--no-mouse"}, 200, 300, 400, 500}),
    [](const ::testing::TestParamInfo<TitleCase>& i) { return std::string(i.param.name); });

TEST(frame_title_keys, AKeyEndingAWaitIsReadThroughTheBiosAndUsedUp) {
  scenario::Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  auto run = s.run("wait 1s\nkey Space\nwait 10s\n", {"--no-mouse"});
  const auto& t = run.trace;
  const long seen = find_line(t, "int 16 ah=01 -> 3920");
  ASSERT_GE(seen, 0);
  EXPECT_EQ(t[size_t(seen + 1)], "int 16 ah=00 -> 3920");
  // The mouse set-up asks once even without a mouse; the waits do not.
  const long setup = find_line(t, "int 33 ax=0003");
  const long off = find_line(t, "int 10 ax=1201", seen);
  ASSERT_GE(off, 0);
  EXPECT_LT(setup, seen);
  const long in_waits = find_line(t, "int 33 ax=0003", setup + 1);
  EXPECT_TRUE(in_waits < 0 || in_waits > off) << "no mouse: buttons are not read";
}

TEST(frame_title_minute, AWaitAcrossAMinuteLastsAsLongAsAnyOther) {
  scenario::Scenario s;
  // The first run's chooser holds the start until the last second of the minute.
  auto run = s.run("wait 58500ms\nkey 1\nwait 10s\n", {"--card", "none"});
  auto waits = title_waits(run.trace);
  ASSERT_EQ(waits.size(), 2u);
  ASSERT_GE(waits[0].first, 0);
  EXPECT_EQ(run.trace[size_t(waits[0].first)].substr(0, 29), "int 21 ah=2c -> cx=0000 dx=3a")
      << "it starts in second 58";
  const long w1 = wait_hundredths(run.trace, waits[0]);
  EXPECT_GE(w1, 200);
  EXPECT_LE(w1, 300);
}

}  // namespace
