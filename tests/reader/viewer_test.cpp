// SPDX-License-Identifier: MIT
// The article viewer and the picture view: paging by keys, zones and buttons,
// the page numbers, the colour cycle, the boss screen, the return to the same
// entry, and how the text rules show on the screen.
#include <gtest/gtest.h>

#include "tests/frame/scenario.h"
#include "tests/reader/screen_reading.h"

namespace {

using reader_view::BarSpot;
using reader_view::button_pressed;
using reader_view::contents_bar;
using reader_view::page_number;
using reader_view::text_at;
using scenario::Png;
using scenario::Scenario;

constexpr int kColor = 0, kPrev = 1, kNext = 2, kMusic = 4, kSave = 5;

std::vector<Png> run_shots(Scenario& s, const std::vector<std::string>& inputs) {
  std::string script = scenario::kToContents;
  for (size_t i = 0; i < inputs.size(); ++i)
    script += inputs[i] + "\nwait 5\nshot shot" + std::to_string(i) + ".png\n";
  s.run(script, {}, false);
  std::vector<Png> shots;
  for (size_t i = 0; i < inputs.size(); ++i)
    shots.push_back(s.shot("shot" + std::to_string(i) + ".png"));
  return shots;
}

// What a step leaves on the screen: an article page (title of `entry_text`)
// or the contents with its bar.
struct Step {
  const char* input;
  const char* page;  // page number in `colour`
  int colour;
  const char* title;  // the article header's title, or nullptr on the contents
  BarSpot bar;        // on the contents only
};

TEST(reader_viewer, PagingKeysZonesAndButtonsAndTheReturnToTheSameEntry) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  const char* twenty = "Twenty lines / Fix             ";
  const char* seven = "Seven pages / Fix              ";
  const std::vector<Step> steps = {
      {"key Enter", "01/02", 4, twenty, {}},
      {"key Right", "02/02", 4, twenty, {}},  // 20 lines: an empty last page
      {"key Right", "02/02", 4, twenty, {}},
      {"key Home", "01/02", 4, twenty, {}},
      {"key End", "02/02", 4, twenty, {}},
      {"key Left", "01/02", 4, twenty, {}},
      {"key Up\nwait 2\nkey PgDn\nwait 2\nkey Enter", "01/02", 4, twenty, {}},  // nothing here
      {"click left 630 200", "02/02", 4, twenty, {}},
      {"click left 5 200", "01/02", 4, twenty, {}},
      {"click right 630 200", "02/02", 4, twenty, {}},
      {"click left 220 447", "02/02", 4, twenty, {}},
      {"click left 140 447", "01/02", 4, twenty, {}},
      {"click left 400 447\nwait 2\nclick left 358 447",
       "01/02",
       4,
       twenty,
       {}},                                             // neither works here
      {"click left 80 447", "01/02", 104, twenty, {}},  // the page in the next colour
      {"key Esc", "01/03", 104, nullptr, {10, 4}},      // the colour stays for the contents
      {"key Down\nwait 3\nkey Enter\nwait 5\nclick right 300 200", "01/03", 104, nullptr, {10, 5}},
      // The hover puts the bar on the right column; the click opens the left one.
      {"mouse 320 169\nwait 3\nclick left 320 169", "01/02", 104, twenty, {}},
      {"click left 290 447", "01/03", 104, nullptr, {10, 4}},
      {"mouse 600 440\nwait 2\nkey Right\nwait 3\nkey Enter", "01/07", 104, seven, {}},
      {"key End", "07/07", 104, seven, {}},
      {"key Home", "01/07", 104, seven, {}},
      {"key Right\nwait 3\nkey Right\nwait 3\nkey Right\nwait 3\nkey Right",
       "05/07",
       104,
       seven,
       {}},
      {"key F10\nwait 5\nkey Space",
       "05/07",
       104,
       seven,
       {}},  // the same page after the boss screen
      // Held in the next-page zone: a page on every pass up to the last, the
      // text drawn all the while.
      {"mouse 630 200\nwait 2\ndown left\nwait 20", "07/07", 104, seven, {}},
      {"up left\nmouse 600 440\nwait 2\nkey Home", "01/07", 104, seven, {}},
      {"key Home", "01/07", 104, seven, {}},
      {"key Esc", "01/03", 104, nullptr, {320, 4}},
  };
  std::vector<std::string> inputs;
  for (const auto& st : steps) inputs.push_back(st.input);
  auto shots = run_shots(s, inputs);
  bool raised_by_boss =
      false;  // the boss screen restores the raised looks until the viewer is left
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& st = steps[i];
    if (std::string(st.input).find("F10") != std::string::npos) raised_by_boss = true;
    if (!st.title) raised_by_boss = false;
    SCOPED_TRACE("step " + std::to_string(i) + ": " + st.input);
    const Png& png = shots[i];
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(page_number(png, st.colour), st.page);
    if (st.title) {
      EXPECT_EQ(text_at(png, 125, 62, 31, 9, st.colour), st.title);
      const bool first = std::string(st.page).substr(0, 2) == "01";
      const bool last = std::string(st.page).substr(0, 2) == std::string(st.page).substr(3, 2);
      EXPECT_EQ(button_pressed(png, kPrev), first);
      EXPECT_EQ(button_pressed(png, kNext), last);
      EXPECT_EQ(button_pressed(png, kMusic), !raised_by_boss) << "pressed while the viewer runs";
      EXPECT_EQ(button_pressed(png, kSave), !raised_by_boss);
      if (std::string(st.page) == "02/02") {
        EXPECT_EQ(png.count(0, 100, 640, 400, st.colour), 0);
      }
    } else {
      auto bar = contents_bar(png);
      ASSERT_TRUE(bar.has_value());
      EXPECT_EQ(*bar, st.bar);
      EXPECT_FALSE(button_pressed(png, kMusic));
      EXPECT_FALSE(button_pressed(png, kSave));
    }
  }
  EXPECT_FALSE(button_pressed(shots[13], kColor));
}

TEST(reader_viewer, TheTextRulesShowOnTheScreen) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  auto shots =
      run_shots(s, {
                       "key Down\nwait 2\nkey Down\nwait 2\nkey Enter",  // 7: no end byte
                       "key Esc\nwait 3\nkey Down\nwait 3\nkey Enter",   // 8: unclosed heading
                       "key Right",
                       "key Esc\nwait 3\nkey Down\nwait 3\nkey Enter",  // 13: portrait last
                       "key Esc\nwait 3\nkey Down\nwait 3\nkey Enter",  // 14: long line
                       "key Esc\nwait 3\nkey Down\nwait 3\nkey Enter",  // 15: missing portraits
                   });
  ASSERT_EQ(shots.size(), 6u);
  for (const auto& png : shots) ASSERT_FALSE(png.empty());

  // Without 1Ah the text ends at the NUL after it: three lines, one page.
  EXPECT_EQ(page_number(shots[0]), "01/01");
  EXPECT_EQ(text_at(shots[0], 10, 130, 8, 8, 4), "Open end");
  EXPECT_EQ(shots[0].count(0, 145, 640, 400, 4), 0);

  // ABh without ACh colours the rest of the page; the next page starts afresh.
  EXPECT_EQ(text_at(shots[1], 10, 100, 7, 8, 73), "Heading");
  EXPECT_EQ(text_at(shots[1], 10, 385, 8, 8, 73), "Coloured");
  EXPECT_EQ(shots[1].count(0, 100, 640, 400, 4), 0);
  EXPECT_EQ(page_number(shots[2]), "02/02");
  EXPECT_EQ(text_at(shots[2], 10, 100, 8, 8, 4), "Coloured");
  EXPECT_EQ(shots[2].count(0, 100, 640, 400, 73), 0);

  // A portrait on the page's last line is drawn whole, below the text area too.
  EXPECT_EQ(text_at(shots[3], 10, 370, 6, 8, 4), "Before");
  EXPECT_EQ(shots[3].at(260, 435), 0x62);
  EXPECT_EQ(shots[3].at(300, 464), 0x60 + 79 % 8);
  EXPECT_EQ(shots[3].at(251, 400), reader_view::kWorkArea) << "its transparent columns";

  // 80 full blocks from x = 10: the last two and a bit spill to the left edge one row lower.
  EXPECT_EQ(shots[4].count(0, 100, 10, 101, 4), 0);
  EXPECT_EQ(shots[4].count(0, 101, 10, 117, 4), 160);
  // The filled square is a glyph (its rows 4 to 11, columns 1 to 6; the lines
  // are 15 pixels apart, so row 0 of the next line meets the blocks' last row).
  EXPECT_EQ(shots[4].count(59, 119, 65, 127, 4), 48);
  EXPECT_EQ(shots[4].count(58, 117, 66, 119, 4), 0);

  // A reference the directory lacks (or differs in case) draws nothing and takes no room.
  EXPECT_EQ(text_at(shots[5], 10, 100, 11, 8, 4), "BeforeAfter");
  EXPECT_EQ(text_at(shots[5], 10, 115, 1, 8, 4), "X");
  int face = 0;
  for (int c = 0x60; c < 0x68; ++c) face += shots[5].count(0, 100, 640, 416, c);
  EXPECT_EQ(face, 0);
  EXPECT_EQ(text_at(shots[5], 10, 130, 8, 8, 83), "emphasis");
  EXPECT_EQ(text_at(shots[5], 74, 130, 6, 8, 4), " plain");
}

TEST(reader_viewer, PicturesShowInTheirModeAndTheContentsComeBackOnTheSameEntry) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  auto shots = run_shots(s, {
                                "key PgDn\nwait 3\nkey Up\nwait 3\nkey Enter",  // 16: 640 wide
                                "key Space",
                                "key Down\nwait 3\nkey Enter",  // 17: 320 wide
                                "key Right",                    // one press closes it
                                "mouse 320 169",                // the pointer still works
                                // A click opens 16: the picture waits for that
                                // button's release, and the next click closes it.
                                "click left 100 361",
                                "click left 100 361",
                            });
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_EQ(shots[5].width, 640);
  EXPECT_EQ(shots[5].at(0, 0), 0x40) << "the opening click does not close the picture";
  EXPECT_EQ(shots[0].width, 640);
  EXPECT_EQ(shots[0].at(0, 0), 0x40);
  EXPECT_EQ(shots[0].at(639, 479), 0x40 + 63);
  EXPECT_EQ(shots[2].width, 320);
  EXPECT_EQ(shots[2].height, 200);
  EXPECT_EQ(shots[2].at(0, 0), 0x80);
  const BarSpot after[] = {{10, 16}, {10, 17}, {320, 4}, {10, 16}};
  const size_t at[] = {1, 3, 4, 6};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Png& png = shots[at[i]];
    ASSERT_EQ(png.width, 640);
    EXPECT_EQ(page_number(png), "01/03");
    auto bar = contents_bar(png);
    ASSERT_TRUE(bar.has_value());
    EXPECT_EQ(*bar, after[i]);
  }
}

// A key and a button at once end the picture view by the button: the view
// reads the buttons after the key has come and leaves the key waiting.
TEST(reader_viewer, AKeyAndAButtonTogetherCloseThePictureAndTheKeyIsLeft) {
  Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  const auto run = s.run(std::string(scenario::kToContents) +
                         "key PgDn\nwait 3\nkey Up\nwait 3\nkey Enter\nwait 5\n"
                         "down left\nkey Right\nwait 5\nup left\nwait 10\n");
  const auto& t = run.trace;
  long back = -1;  // the view's last act: the mouse put back where it was
  for (long at = scenario::find_line(t, "int 33 ax=0004"); at >= 0;
       at = scenario::find_line(t, "int 33 ax=0004", at + 1))
    back = at;
  ASSERT_GT(back, 0);
  long flush = -1;  // the view's keyboard flush after the picture's load
  for (long at = back; at >= 0 && flush < 0; --at)
    if (t[size_t(at)] == "int 21 ax=0c00") flush = at;
  ASSERT_GT(flush, 0);
  for (long at = flush; at < back; ++at)
    EXPECT_NE(t[size_t(at)].rfind("int 21 ah=08", 0), 0u) << "the view took a key: " << at;
  EXPECT_GT(scenario::find_line(t, "int 16 ah=01 -> 4d00", back), back)
      << "the Right key is still waiting when the contents are back";
}

}  // namespace
