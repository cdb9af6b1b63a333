// SPDX-License-Identifier: MIT
// The highlight bars: their places, the recolouring rule and the round trip.
#include <gtest/gtest.h>

#include "display/highlight_bars.h"
#include "display/window_walk.h"
#include "reader/highlight.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

using display::kFrameBytes;

// Checks where the highlight bars go, how they recolour the pixels under them, and that removing a
// bar brings the old pixels back. The drawing tests fill the frame with a known background, draw a
// bar, and build the expected frame by applying the same colour rule to the bar's rectangle alone.
// Comparing the whole frame also catches pixels changed outside the rectangle.
struct PlaceCase {
  uint16_t entry;
  uint16_t x, y;
};

TEST(ContentsBar, PlaceOfAnEntry) {
  // A page holds 40 entries in two columns of 20, with rows 16 pixels apart from y = 100. Entry 63
  // is number 23 on its page, so column 1, row 3: x = 320, y = 100 + 3 * 16 = 148.
  for (const PlaceCase c :
       {PlaceCase{41, 10, 116}, PlaceCase{63, 320, 148}, PlaceCase{0, 10, 100},
        PlaceCase{19, 10, 404}, PlaceCase{20, 320, 100}, PlaceCase{79, 320, 404}}) {
    const display::BarPlace at = display::contents_bar_place(c.entry);
    EXPECT_EQ(at.x, c.x) << c.entry;
    EXPECT_EQ(at.y, c.y) << c.entry;
  }
}

// The test for 7 comes before the one for the text colour, so with text colour 7 such a pixel
// still becomes 4Ch.
uint8_t recoloured(uint8_t v, uint8_t text) {
  return v == 7 ? 0x4C : v == text ? 0x00 : 0x4A;
}

struct BarCase {
  uint16_t entry;
  uint8_t text_colour;
};

class ContentsBarDraw : public testing::TestWithParam<BarCase> {};

TEST_P(ContentsBarDraw, RecoloursItsAreaAndRemovesCleanly) {
  const BarCase c = GetParam();
  Rig rig(3);
  RIG_READY(rig);
  rig.enter_mode();
  rig.issue.entry_kinds.assign(200, 1);
  std::vector<uint8_t> background(kFrameBytes);
  // Two thirds of the pixels are 7 or 4 and the rest run through 0 to 10, so text colour 4 reaches
  // all three outcomes of the rule.
  for (uint32_t i = 0; i < kFrameBytes; ++i)
    background[i] = uint8_t(i % 3 == 0 ? 7 : i % 3 == 1 ? 4 : i % 11);
  display::copy_to_frame(*rig.p, 0, 640, 480, background.data());
  rig.p->reader.highlight_entry = c.entry;
  // The page number goes up in fours per 40 entries, so entry 41 is on page 4. Setting it
  // beforehand keeps the draw from changing the page and replacing the background.
  rig.p->reader.contents_page = uint8_t(4 * (c.entry / 40));
  rig.p->reader.text_colour = c.text_colour;
  reader::draw_contents_bar(*rig.p);
  EXPECT_EQ(rig.p->reader.contents_page, uint8_t(4 * (c.entry / 40))) << "no page change";
  const display::BarPlace at = display::contents_bar_place(c.entry);
  EXPECT_EQ(rig.p->reader.highlight_column_x, at.x);
  std::vector<uint8_t> expected = background;
  for (uint32_t y = at.y; y < at.y + 14u; ++y)
    for (uint32_t x = at.x; x < at.x + 300u; ++x)
      expected[y * 640 + x] = recoloured(background[y * 640 + x], c.text_colour);
  EXPECT_EQ(rig.vram_range(0, kFrameBytes), expected);

  display::remove_contents_bar(*rig.p);
  // Many colours become 4Ah under the bar, so the old pixels can't be worked out from the
  // recoloured ones.
  EXPECT_EQ(rig.vram_range(0, kFrameBytes), background);
}

INSTANTIATE_TEST_SUITE_P(Entries, ContentsBarDraw,
                         testing::Values(BarCase{41, 4}, BarCase{63, 4},
                                         BarCase{19, 4},  // rows 404 to 417: into the button bar
                                         BarCase{39, 7},  // the shadow test comes first
                                         BarCase{2, 104}, BarCase{22, 138}));

TEST(ContentsBar, AnotherPageIsDrawnFirstAndAHeadingPassesTheBarOn) {
  Rig rig(1);
  RIG_READY(rig);
  rig.enter_mode();
  rig.issue.entry_kinds.assign(120, 1);
  // Kind 0 marks a heading. Entries 80 and 81 are both headings, so the bar has to move on twice,
  // to 82.
  rig.issue.entry_kinds[80] = 0;
  rig.issue.entry_kinds[81] = 0;
  rig.p->reader.contents_page = 0;
  rig.p->reader.highlight_entry = 80;
  reader::draw_contents_bar(*rig.p);
  EXPECT_EQ(rig.p->reader.contents_page, 8);
  EXPECT_EQ(rig.p->reader.highlight_entry, 82);
}

TEST(ListBar, RowNineAndItsRoundTrip) {
  Rig rig(0);
  RIG_READY(rig);
  rig.enter_mode();
  // The pattern steps by 7, an odd number, so the 270 columns of each bar row contain every byte
  // value and reach each branch of the colour rule.
  const std::vector<uint8_t> background = frame_pattern(kFrameBytes, 8);
  display::copy_to_frame(*rig.p, 0, 640, 480, background.data());
  rig.p->reader.text_colour = 4;
  display::draw_list_bar(*rig.p, 9);
  std::vector<uint8_t> expected = background;
  for (uint32_t y = 235; y < 249; ++y)
    for (uint32_t x = 185; x < 455; ++x)
      expected[y * 640 + x] = recoloured(background[y * 640 + x], 4);
  EXPECT_EQ(rig.vram_range(0, kFrameBytes), expected);
  display::remove_list_bar(*rig.p, 9);
  EXPECT_EQ(rig.vram_range(0, kFrameBytes), background);
}

}  // namespace
}  // namespace display_test
