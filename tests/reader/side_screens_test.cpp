// SPDX-License-Identifier: MIT
// The side screens: the music chooser (its keys, hover and clicks, the notice
// when music is off), the export chooser (file names and contents) and the
// boss screen.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/frame/scenario.h"
#include "tests/reader/screen_reading.h"

namespace {

using reader_view::BarSpot;
using reader_view::contents_bar;
using reader_view::list_bar_row;
using reader_view::page_number;
using reader_view::text_at;
using scenario::count_lines;
using scenario::find_line;
using scenario::Png;
using scenario::Scenario;

std::string fixture_file(const std::string& name) {
  std::ifstream in(std::string(MP64_READER_FIXTURE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<Png> run_shots(Scenario& s, const std::vector<std::string>& inputs,
                           const std::vector<std::string>& options = {},
                           scenario::Run* run = nullptr) {
  std::string script = scenario::kToContents;
  for (size_t i = 0; i < inputs.size(); ++i)
    script += inputs[i] + "\nwait 5\nshot shot" + std::to_string(i) + ".png\n";
  auto r = s.run(script, options, run != nullptr);
  if (run) *run = std::move(r);
  std::vector<Png> shots;
  for (size_t i = 0; i < inputs.size(); ++i)
    shots.push_back(s.shot("shot" + std::to_string(i) + ".png"));
  return shots;
}

// What the screen shows: the chooser with its bar on a row, the notice, or the
// contents with the bar on the first entry.
enum class Shows { kChooser, kNotice, kContents };
struct MusicStep {
  std::string input;
  Shows shows;
  int row;  // the chooser's bar
};

TEST(reader_music_chooser, KeysHoverClicksAndTheNoticeWithMusicOff) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config(0));
  const char* open = "click left 358 447\nwait 5\n";
  const std::vector<MusicStep> steps = {
      {"click left 358 447", Shows::kChooser, 9},  // always on module 1's row
      {"key Down", Shows::kChooser, 10},
      {"key Down", Shows::kChooser, 11},
      {"key Down", Shows::kChooser, 11},  // the no-music row is the last
      {"key Up", Shows::kChooser, 10},
      {"key Up\nwait 2\nkey Up", Shows::kChooser, 9},
      {"key F1\nwait 2\nkey F10\nwait 2\nkey Left", Shows::kChooser, 9},  // no other key works here
      {"mouse 300 251", Shows::kChooser, 10},                             // the hover moves the bar
      {"mouse 300 330", Shows::kChooser, 10},                             // a row without a choice
      {"key Enter", Shows::kNotice, 0},
      {"wait 20\nkey Space", Shows::kContents, 0},  // a key closes it and is used up
      {std::string(open) + "click left 300 251", Shows::kNotice, 0},
      {"wait 20\nclick left 300 251", Shows::kContents, 0},  // a mouse button closes it
      {std::string(open) + "key Enter\nwait 7s", Shows::kNotice, 0},
      {"wait 1500ms", Shows::kContents, 0},                            // and about 8 seconds do
      {std::string(open) + "click left 290 447", Shows::kChooser, 9},  // BackButton stays
      {"click left 420 447\nwait 2\nclick left 80 447", Shows::kChooser, 9},
      {"click left 358 447", Shows::kContents, 0},  // MusicButton leaves
      {std::string(open) + "key Esc", Shows::kContents, 0},
      {std::string(open) + "click right 100 100", Shows::kContents, 0},
  };
  std::vector<std::string> inputs;
  for (const auto& st : steps) inputs.push_back(st.input);
  auto shots = run_shots(s, inputs);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i) + ": " + steps[i].input);
    const Png& png = shots[i];
    ASSERT_FALSE(png.empty());
    switch (steps[i].shows) {
      case Shows::kChooser: {
        EXPECT_EQ(list_bar_row(png), std::optional<int>(steps[i].row));
        EXPECT_EQ(page_number(png), "01/03") << "the contents page number stays in the header";
        EXPECT_EQ(png.at(212, 165), 0x71) << "the portrait of the menu at (204, 160)";
        break;
      }
      case Shows::kNotice:
        EXPECT_EQ(text_at(png, 187, 230, 8, 8, 73), "Minek v\xA0");
        EXPECT_FALSE(list_bar_row(png).has_value());
        EXPECT_FALSE(contents_bar(png).has_value());
        break;
      case Shows::kContents: {
        EXPECT_EQ(page_number(png), "01/03");
        auto bar = contents_bar(png);
        ASSERT_TRUE(bar.has_value());
        EXPECT_EQ(*bar, (BarSpot{10, 4}));
        break;
      }
    }
  }
}

TEST(reader_music_chooser, WithMusicOnTheRowsAndKeysSwitchTheModules) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config(1));
  scenario::Run run;
  run_shots(s,
            {"wait 1",
             // Module 2, then no music (the chooser stays), then no music again.
             "click left 358 447\nwait 5\nkey Down\nwait 3\nkey Enter\nwait 5\nkey Down\nwait "
             "3\nkey Enter"
             "\nwait 5\nkey Enter\nwait 5\nkey Esc",
             // A start times the processor first (up to two BIOS ticks): time for the load.
             "key F1", "key F3\nwait 3\nkey F3", "key F2\nwait 200ms"},
            {"--card", "gus"}, &run);
  const auto& t = run.trace;
  // The first run's module export tests for the files first; the player's loads follow.
  const long first = find_line(t, "int 21 ah=3d \"MP#64_1.S3M\" -> 00");
  ASSERT_GE(first, 0) << "module 1 at the start";
  const long second = find_line(t, "int 21 ah=3d \"MP#64_2.S3M\"", first);
  EXPECT_GT(second, first);
  const long again = find_line(t, "int 21 ah=3d \"MP#64_1.S3M\"", second);
  EXPECT_GT(again, second) << "F1 starts module 1";
  const long last = find_line(t, "int 21 ah=3d \"MP#64_2.S3M\"", again);
  EXPECT_GT(last, again) << "F2 after F3";
  EXPECT_EQ(find_line(t, "int 21 ah=3d \"MP#64_", last + 1), -1) << "nothing else is loaded";
  EXPECT_EQ(find_line(t, "int 21 ah=3d \"MP#64_", second + 1), again)
      << "no-music rows load nothing";
}

TEST(reader_music_chooser, MusicKeysDoNothingWithMusicOff) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config(0));
  scenario::Run run;
  run_shots(s, {"key F1\nwait 3\nkey F2\nwait 3\nkey F3"}, {"--card", "gus"}, &run);
  EXPECT_EQ(count_lines(run.trace, "int 21 ah=3d \"MP#64_"), 0);
}

TEST(reader_export_chooser, ExportsCarryTheNumberOfTheEntryTheyHold) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  auto shots = run_shots(s, {
                                "click left 420 447",  // the chooser: the bar on the first entry
                                "click left 100 137",  // a heading: nothing
                                "click left 100 169",  // 4
                                "click left 400 169",  // 24
                                "click left 100 361",  // 16, a picture
                                // From below the list the hover does not move the
                                // highlight; the row under the click is exported.
                                "mouse 400 450\nwait 3\nclick left 400 402",  // 38
                                "click left 220 447",                         // next page
                                "click left 100 185",                         // 45
                                "mouse 100 169\nwait 3\nkey Enter",           // opens 44
                                "key Esc\nwait 5\nclick left 100 265",        // still exporting: 50
                                "click left 420 447",                         // leaves
                                "click left 100 169",                         // now it opens 44
                            });
  ASSERT_EQ(shots.size(), 12u);
  auto bar = contents_bar(shots[0]);
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(*bar, (BarSpot{10, 4}));
  EXPECT_EQ(page_number(shots[6]), "02/03");
  EXPECT_EQ(text_at(shots[8], 125, 62, 12, 9, 4), "Short B / Fi");
  EXPECT_EQ(text_at(shots[11], 125, 62, 12, 9, 4), "Short B / Fi");

  const std::vector<std::string> written = {"MP#64.CFG",    "MP64CIKK.004", "MP64CIKK.024",
                                            "MP64CIKK.038", "MP64CIKK.045", "MP64CIKK.050",
                                            "MPPIC016.PCX"};
  EXPECT_EQ(s.new_files(), written);
  EXPECT_EQ(s.read("MP64CIKK.004"), fixture_file("articles/twenty.txt"));
  EXPECT_EQ(s.read("MP64CIKK.024"), fixture_file("articles/big.txt"));
  EXPECT_EQ(s.read("MP64CIKK.038"), fixture_file("articles/short-f.txt"));
  EXPECT_EQ(s.read("MP64CIKK.045"), fixture_file("articles/short-c.txt"));
  EXPECT_EQ(s.read("MP64CIKK.050"), fixture_file("articles/short-d.txt"));
  EXPECT_EQ(s.read("MPPIC016.PCX"), fixture_file("pictures/wide.pcx"));
}

TEST(reader_boss_screen, F10ShowsTheTextScreenAndAKeyBringsBackTheSamePage) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  scenario::Run run;
  auto shots = run_shots(s, {"key End", "key F10", "key Space", "click left 140 447"}, {}, &run);
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_FALSE(shots[1].indexed) << "text mode";
  EXPECT_EQ(page_number(shots[2]), "03/03");
  auto bar = contents_bar(shots[2]);
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(*bar, (BarSpot{320, 4}));
  EXPECT_EQ(page_number(shots[3]), "02/03") << "the mouse still works";
  EXPECT_TRUE(scenario::in_order(
      run.trace,
      {"int 10 ax=0003", "int 10 ax=0200 bx=0000 dx=4b17", "int 16 ah=00", "int 10 ax=4f02 bx=0101",
       "int 10 ax=1201", "int 10 ax=1200", "int 33 ax=0007 cx=0000 dx=04e0",
       "int 33 ax=0008 cx=0000 dx=03a0", "int 33 ax=001a bx=0096 cx=0096 dx=0096"}));
}

}  // namespace
