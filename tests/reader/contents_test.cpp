// SPDX-License-Identifier: MIT
// The contents page: page numbers with the hidden page locked and unlocked,
// the highlight after every key of the table and after the hover, the page
// zones and buttons, the colour cycle, and the 311 to 330 column quirk.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/frame/scenario.h"
#include "tests/reader/screen_reading.h"

namespace {

using reader_view::BarSpot;
using reader_view::button_pressed;
using reader_view::contents_bar;
using reader_view::page_number;
using scenario::Scenario;

constexpr int kPrev = 1, kNext = 2, kColor = 0, kBack = 3;

struct Step {
  const char* input;  // script lines
  const char* page;   // the header's page number afterwards
  BarSpot bar;        // where the highlight is afterwards
};

// One run with a screenshot after each input.
std::vector<scenario::Png> run_shots(Scenario& s, const std::vector<std::string>& inputs) {
  std::string script = scenario::kToContents;
  for (size_t i = 0; i < inputs.size(); ++i)
    script += inputs[i] + "\nwait 5\nshot shot" + std::to_string(i) + ".png\n";
  s.run(script, {}, false);
  std::vector<scenario::Png> shots;
  for (size_t i = 0; i < inputs.size(); ++i)
    shots.push_back(s.shot("shot" + std::to_string(i) + ".png"));
  return shots;
}

// Runs the steps in one run, a screenshot after each, and checks them all.
void run_steps(Scenario& s, const std::vector<Step>& steps,
               const std::vector<std::string>& options = {}) {
  std::string script = scenario::kToContents;
  for (size_t i = 0; i < steps.size(); ++i)
    script += std::string(steps[i].input) + "\nwait 5\nshot step" + std::to_string(i) + ".png\n";
  s.run(script, options, false);
  for (size_t i = 0; i < steps.size(); ++i) {
    auto png = s.shot("step" + std::to_string(i) + ".png");
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].input);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(page_number(png), steps[i].page);
    auto bar = contents_bar(png);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(bar->x, steps[i].bar.x);
    EXPECT_EQ(bar->row, steps[i].bar.row);
  }
}

struct LockCase {
  uint8_t hidden;
  const char* first;
  const char* last;
  BarSpot last_bar;
  friend void PrintTo(const LockCase& c, std::ostream* os) { *os << int(c.hidden); }
};

class reader_contents_lock : public ::testing::TestWithParam<LockCase> {};

TEST_P(reader_contents_lock, TheHiddenPageCountsOnlyWithTheUnlockValue) {
  const LockCase& c = GetParam();
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config(0, c.hidden));
  run_steps(s, {{"wait 1", c.first, {10, 4}},
                {"key End", c.last, c.last_bar},
                // Right from the right column of the last reachable page does nothing.
                {"key Right\nwait 3\nkey Right", c.last, c.last_bar},
                {"click right 630 200", c.last, c.last_bar}});
}

INSTANTIATE_TEST_SUITE_P(Switch, reader_contents_lock,
                         ::testing::Values(LockCase{0x00, "01/03", "03/03", {320, 4}},
                                           LockCase{0x41, "01/03", "03/03", {320, 4}},
                                           LockCase{0x40, "01/04", "04/04", {10, 4}}));

TEST(reader_contents, EveryHighlightKeyFollowsItsRule) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  run_steps(
      s, {
             {"wait 1", "01/03", {10, 4}},  // the first entry of the page
             {"key Up", "01/03", {10, 4}},  // nothing above it
             {"key Down", "01/03", {10, 5}},
             {"key Down", "01/03", {10, 7}},  // over a blank line
             {"key Down", "01/03", {10, 8}},
             {"key Down", "01/03", {10, 13}},  // over blank, separator, heading
             {"key PgDn", "01/03", {10, 17}},  // the column's last entry
             {"key Down", "01/03", {10, 17}},  // only blank lines follow
             {"key PgUp", "01/03", {10, 4}},
             {"key Right", "01/03", {320, 4}},                    // e + 20 is an entry
             {"key Left", "01/03", {10, 4}},                      // e - 20 is an entry
             {"key Down\nwait 3\nkey Right", "01/03", {320, 4}},  // 25 is not: the column's first
             {"key Down", "01/03", {320, 10}},
             {"key Right", "02/03", {10, 10}},  // the next page, same row
             {"key Right", "03/03", {320, 4}},  // right column empty: next page's first
             {"key Left", "02/03", {10, 4}},    // left column empty: previous page's first
             {"key Left", "01/03", {320, 4}},   // e - 20: the previous page's right column
             {"key End", "03/03", {320, 4}},
             {"key Home", "01/03", {10, 4}},
             {"key Home", "01/03", {10, 4}},
         });
}

TEST(reader_contents, HoverMovesTheHighlightOnlyOverEntriesAndTheClickKeepsTheQuirk) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  run_steps(
      s, {
             {"mouse 320 169", "01/03", {320, 4}},  // x 311 to 330 is the right column to the hover
             {"mouse 100 137", "01/03", {320, 4}},  // a heading row
             {"mouse 315 185", "01/03", {320, 4}},  // a blank row of the right column
             {"mouse 100 200", "01/03", {320, 4}},  // a blank row of the left column
             {"mouse 600 440\nwait 3\nkey Down", "01/03", {320, 10}},
             {"wait 10", "01/03", {320, 10}},  // the pointer at rest does not pull it back
         });
}

struct ZoneStep {
  const char* input;
  const char* page;
  bool prev_pressed, next_pressed;
};

TEST(reader_contents, PageZonesAndPageButtonsTurnAndShowTheirLooks) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  const std::vector<ZoneStep> steps = {
      {"wait 1", "01/03", true, false},
      {"click left 5 200", "01/03", true, false},  // nothing before the first page
      {"click right 5 200", "01/03", true, false},
      // A press of one pass turns one page; the 50 ms of a click are three
      // passes, a page on each up to the last.
      {"mouse 630 200\nwait 2\ndown left\nwait 1\nup left", "02/03", false, false},
      {"click left 5 200", "01/03", true, false},
      {"click left 630 200", "03/03", false, true},
      {"click left 5 200", "01/03", true, false},
      {"click right 630 200", "03/03", false, true},  // right: the last page
      {"click left 630 200", "03/03", false, true},
      {"click left 220 447", "03/03", false, true},   // NextButton stays pressed there
      {"click right 140 447", "01/03", true, false},  // right: the first page
      {"click left 220 447", "02/03", false, false},
      {"click left 140 447", "01/03", true, false},
      // A button held in a zone turns a page on every pass up to the last;
      // the page stays drawn while it is held.
      {"mouse 630 200\nwait 2\ndown left\nwait 10", "03/03", false, true},
      {"up left\nmouse 600 440\nkey Home", "01/03", true, false},
      // A held page button turns one page: its pressed look waits for the release.
      {"mouse 140 447\nwait 2\ndown left\nwait 10\nup left\nmouse 600 440", "01/03", true, false},
  };
  std::vector<std::string> inputs;
  for (const auto& st : steps) inputs.push_back(st.input);
  auto shots = run_shots(s, inputs);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(steps[i].input);
    ASSERT_FALSE(shots[i].empty());
    EXPECT_EQ(page_number(shots[i]), steps[i].page);
    EXPECT_EQ(button_pressed(shots[i], kPrev), steps[i].prev_pressed);
    EXPECT_EQ(button_pressed(shots[i], kNext), steps[i].next_pressed);
    auto bar = contents_bar(shots[i]);
    ASSERT_TRUE(bar.has_value()) << "the first entry of the page is lit";
  }
}

TEST(reader_contents, ButtonsShowThePressedLookWhileHeldAndTheColourCycles) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  auto shots = run_shots(s, {"mouse 80 447\nwait 2\ndown left\nwait 5", "up left",
                             "click left 80 447", "click left 80 447", "click left 80 447",
                             "mouse 290 447\nwait 2\ndown left\nwait 5", "up left"});
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_TRUE(button_pressed(shots[0], kColor));
  EXPECT_EQ(page_number(shots[0], 4), "01/03") << "the colour changes after the release";
  // 4, 104, 138, 75 and back to 4; the bar stays on the first entry.
  const int colours[] = {104, 138, 75, 4};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(button_pressed(shots[size_t(i + 1)], kColor));
    EXPECT_EQ(page_number(shots[size_t(i + 1)], colours[i]), "01/03");
    // Under the bar the text in the current colour turns black.
    EXPECT_GT(shots[size_t(i + 1)].count(20, 164, 300, 178, 0), 200);
    EXPECT_EQ(shots[size_t(i + 1)].count(20, 164, 300, 178, colours[i]), 0);
    auto bar = contents_bar(shots[size_t(i + 1)]);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(*bar, (BarSpot{10, 4}));
  }
  EXPECT_TRUE(button_pressed(shots[5], kBack));
  EXPECT_FALSE(button_pressed(shots[6], kBack));
  EXPECT_EQ(page_number(shots[6]), "01/03") << "BackButton only animates";
}

struct DrawCase {
  const char* name;
  const char* action;
  friend void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
};

class reader_pointer_protocol : public ::testing::TestWithParam<DrawCase> {};

// A redraw under the pointer must leave no trace of the pointer or of the old
// screen once the pointer has moved away: the screen equals the one of a run
// whose pointer stayed out of the way.
TEST_P(reader_pointer_protocol, RedrawsUnderThePointerLeaveNoGhost) {
  Scenario with, without;
  with.write("MP#64.CFG", scenario::vesa_config());
  without.write("MP#64.CFG", scenario::vesa_config());
  const std::string action = GetParam().action;
  with.run(std::string(scenario::kToContents) + "mouse 40 166\nwait 5\n" + action +
               "\nwait 5\nmouse 600 440\nwait 5\nshot end.png\n",
           {}, false);
  without.run(std::string(scenario::kToContents) + action + "\nwait 10\nshot end.png\n", {}, false);
  const auto a = with.shot("end.png"), b = without.shot("end.png");
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.pixels.size(), b.pixels.size());
  long differ = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) differ += a.pixels[i] != b.pixels[i];
  EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, reader_pointer_protocol,
    ::testing::Values(DrawCase{"PageByKey", "key End"},
                      DrawCase{"PageByRightKey", "key Right\nwait 3\nkey Right"},
                      DrawCase{"ArticleAndBack", "key Enter\nwait 5\nkey Right\nwait 5\nkey Esc"},
                      DrawCase{"PictureAndBack", "key PgDn\nwait 3\nkey Enter\nwait 5\nkey Space"},
                      DrawCase{"BossAndBack", "key F10\nwait 5\nkey Space"}),
    [](const ::testing::TestParamInfo<DrawCase>& i) { return std::string(i.param.name); });

}  // namespace
