// SPDX-License-Identifier: MIT
#include "tests/reader/screen_reading.h"

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace reader_view {

namespace {

// Compares screenshot pixels with the fixture's font and screen layout to recover text, bars and
// button states. The font is loaded once, on first use, and brought to 4096 bytes, 16 for each of
// 256 codes, so that a lookup by any code stays inside it. Text reading tries glyphs cell by cell,
// the bars are found by counting pixels of their colour, and a button is judged by one pixel.
const std::vector<uint8_t>& font() {
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(std::string(MP64_READER_FIXTURE_DIR) + "/tables/glyph_font.bin",
                     std::ios::binary);
    std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    b.resize(4096);
    return b;
  }();
  return bytes;
}

constexpr std::array<int, 7> kButtonX = {51, 126, 211, 278, 343, 395, 471};

}  // namespace

bool glyph_at(const Png& png, uint8_t code, int x, int y, int colour) {
  const uint8_t* rows = font().data() + size_t(code) * 16;
  for (int r = 0; r < 16; ++r)
    for (int b = 0; b < 8; ++b) {
      const bool set = rows[r] & (0x80 >> b);
      // Any other colour counts as clear, so the text matches over whatever background it has.
      if ((png.at(x + b, y + r) == colour) != set) return false;
    }
  return true;
}

std::string text_at(const Png& png, int x, int y, int count, int advance, int colour) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    // The blank first: an empty cell is a space, not one of the other empty glyphs.
    char found = glyph_at(png, 0x20, x + i * advance, y, colour) ? ' ' : '?';
    // Codes rise from 1 and the first match ends the search, so of two identical glyphs the lower
    // code is returned.
    for (int c = 1; found == '?' && c < 255; ++c)
      if (glyph_at(png, uint8_t(c), x + i * advance, y, colour)) found = char(c);
    out += found;
  }
  return out;
}

std::string page_number(const Png& png, int colour) {
  return text_at(png, 480, 62, 5, 8, colour);
}

std::optional<BarSpot> contents_bar(const Png& png) {
  for (int x : {10, 320})
    for (int row = 0; row < 20; ++row) {
      const int y = 100 + 16 * row;
      // The strip holds roughly 300 * 14 = 4200 pixels; the lower threshold leaves room for the
      // entry's text drawn over the bar.
      if (png.count(x, y, x + 300, y + 14, kBarColour) > 1500) return BarSpot{x, row};
    }
  return std::nullopt;
}

std::optional<int> list_bar_row(const Png& png) {
  for (int row = 0; row < 20; ++row) {
    const int y = 100 + 15 * row;
    if (png.count(185, y, 455, y + 14, kBarColour) > 1500) return row;
  }
  return std::nullopt;
}

bool button_pressed(const Png& png, int button) {
  return png.at(kButtonX[size_t(button)] + 4, 434) == kButtonPressed;
}

}  // namespace reader_view
