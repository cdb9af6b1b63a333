// SPDX-License-Identifier: MIT
// Reading the reader's screen back from an indexed screenshot: glyphs of the
// fixture's font, the contents bar, the list bar, the button looks.
#pragma once
#include <optional>
#include <string>

#include "tests/frame/png_file.h"

namespace reader_view {

using scenario::Png;

// Flat colours of the fixture's interface picture and button images.
constexpr int kWorkArea = 0x01;
constexpr int kButtonRaised = 0x28;
constexpr int kButtonPressed = 0x20;
constexpr int kBarColour = 0x4A;  // a bar's recoloured background

// True when glyph `code` is drawn at (x, y) in `colour`: its set pixels hold
// the colour and its clear pixels do not.
bool glyph_at(const Png& png, uint8_t code, int x, int y, int colour);
// The glyphs of a line of `count` characters, `advance` pixels apart; '?' for
// a cell that matches no glyph.
std::string text_at(const Png& png, int x, int y, int count, int advance, int colour);
// The page number of the header ("01/03"), in `colour`.
std::string page_number(const Png& png, int colour = 4);

// Where the contents bar is: its left edge (10 or 320) and row (0 to 19).
struct BarSpot {
  int x = 0;
  int row = 0;
  bool operator==(const BarSpot& o) const { return x == o.x && row == o.row; }
};
std::optional<BarSpot> contents_bar(const Png& png);
// The row of the music chooser's list bar, if one is shown.
std::optional<int> list_bar_row(const Png& png);

// The look of button 0 (Color) to 6 (Dos): true when pressed.
bool button_pressed(const Png& png, int button);

}  // namespace reader_view
