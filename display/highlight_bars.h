// SPDX-License-Identifier: MIT
// The highlight bars: the contents bar over the highlighted entry and the list
// bar over a row of the music chooser. A bar is its area's own pixels, saved and
// then recoloured (text shadow 07h to 4Ch, the text colour to 00h, the rest 4Ah).
#pragma once
#include <cstdint>

struct Program;

namespace display {

inline constexpr uint16_t kContentsBarWidth = 300;
inline constexpr uint16_t kListBarWidth = 270;
inline constexpr uint16_t kBarHeight = 14;
inline constexpr uint8_t kListRows = 20;
// The colour of the contents' text shadow, which the bar rule tells from the text.
inline constexpr uint8_t kShadowColour = 0x07;

struct BarPlace {
  uint16_t x;
  uint16_t y;
};

// Where the contents bar of entry n lies: 40 entries a page, 20 a column.
BarPlace contents_bar_place(uint16_t entry);
BarPlace list_bar_place(uint8_t row);

// Recolours a bar's area in place by the bar rule.
void recolour_bar(Program& p, uint32_t start, uint16_t width, uint16_t text_colour);

// On highlight_entry, on the contents page shown (the step before it, turning to
// the entry's page, is reader::draw_contents_bar's).
void place_contents_bar(Program& p);
void remove_contents_bar(Program& p);
// On the chooser's current row (0 to 19).
void draw_list_bar(Program& p, uint8_t chooser_row);
void remove_list_bar(Program& p, uint8_t chooser_row);

}  // namespace display
