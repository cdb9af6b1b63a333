// SPDX-License-Identifier: MIT
// Comparing a screenshot with what the reader should have put on the screen:
// a decoded picture, a palette, text drawn in the reader's font over a picture.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/indexed_png.h"

namespace e2e {

struct Rect {
  int x0, y0, x1, y1;  // [x0, x1) x [y0, y1)
};

// The expected screen: `width` palette indices a row.
struct Screen {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;
  uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Where and how the shot differs from `expected` inside `area` (with the
// number of differing pixels); empty when they agree.
std::string difference(const IndexedPng& shot, const Screen& expected, const Rect& area);

// `expected` with the glyphs of `bytes` drawn over it as the reader's
// draw_glyph does: set bits in `colour`, the rest left alone.
Screen with_text(Screen expected, const std::array<uint8_t, 4096>& font, const std::string& bytes,
                 int x, int y, int advance, uint8_t colour);

// The PNG palette a DAC loaded with these 6-bit values gives.
std::vector<uint8_t> png_palette_of_dac(const std::vector<uint8_t>& six_bit);

// How many pixels of the area differ between two shots of the same size.
long count_differences(const IndexedPng& a, const IndexedPng& b, const Rect& area);

}  // namespace e2e
