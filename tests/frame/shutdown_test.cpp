// SPDX-License-Identifier: MIT
// Every quit action runs the one shutdown sequence: stop the music, write back
// the mouse sensitivity, free the extended memory, text mode 3, end.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/frame/scenario.h"

namespace {

using scenario::find_line;

struct QuitCase {
  const char* name;
  const char* actions;
  friend void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.name; }
};

class frame_shutdown : public ::testing::TestWithParam<QuitCase> {};

TEST_P(frame_shutdown, EveryQuitActionEndsInTheSameSequence) {
  scenario::Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  auto run =
      s.run(std::string(scenario::kToContents) + GetParam().actions + "\nwait 30\nshot after.png\n",
            {"--card", "none"});
  EXPECT_EQ(run.exit_code, 0);
  const auto& t = run.trace;
  ASSERT_GE(t.size(), 4u);
  // The driver's own sensitivity (50 each) goes back; the reader had set 150.
  EXPECT_EQ(t[t.size() - 4], "int 33 ax=001a bx=0032 cx=0032 dx=0032");
  EXPECT_EQ(t[t.size() - 3], "xms 0a dx=0001 -> 0001");
  EXPECT_EQ(t[t.size() - 2], "int 10 ax=0003");
  EXPECT_EQ(t[t.size() - 1], "int 21 ah=4c al=00");
  EXPECT_FALSE(s.exists("after.png")) << "nothing of the script runs after the end";
}

INSTANTIATE_TEST_SUITE_P(
    Quits, frame_shutdown,
    ::testing::Values(
        QuitCase{"EscOnContents", "key Esc"}, QuitCase{"DosButtonOnContents", "click left 496 447"},
        QuitCase{"DosButtonInViewer", "key Enter\nwait 20\nclick left 496 447"},
        QuitCase{"EscInExportChooser", "click left 420 447\nwait 10\nkey Esc"},
        QuitCase{"DosButtonInExportChooser", "click left 420 447\nwait 10\nclick left 496 447"},
        QuitCase{"DosButtonInMusicChooser", "click left 358 447\nwait 10\nclick left 496 447"}),
    [](const ::testing::TestParamInfo<QuitCase>& i) { return std::string(i.param.name); });

TEST(frame_shutdown_music, TheMusicStopsFirstAndNoMouseMeansNoSensitivityCall) {
  scenario::Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config(1));
  auto run = s.run("wait 9s\nkey Esc\nwait 30\n", {"--card", "gus", "--no-mouse"});
  const auto& t = run.trace;
  const long esc = find_line(t, "int 21 ah=08 -> 1b");
  ASSERT_GE(esc, 0);
  // The player puts the timer back to the BIOS rate before anything else.
  const long timer = find_line(t, "outb 0040 00", esc);
  const long xms = find_line(t, "xms 0a", esc);
  EXPECT_GT(timer, esc);
  EXPECT_GT(xms, timer);
  EXPECT_EQ(find_line(t, "int 33 ax=001a", esc), -1);
  ASSERT_GE(t.size(), 2u);
  EXPECT_EQ(t[t.size() - 2], "int 10 ax=0003");
}

}  // namespace
