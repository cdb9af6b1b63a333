// SPDX-License-Identifier: MIT
#include "tests/e2e/screen_match.h"

#include <algorithm>

#include "pc/video/picture.h"

namespace e2e {

// Compares screenshots pixel by pixel and builds the screens and palettes they are held against. A
// shot is checked either against an expected screen, which with_text can first overlay with
// glyphs, or against a second shot. Both comparisons clip the area to the picture, so a rectangle
// may reach past its edges.
std::string difference(const IndexedPng& shot, const Screen& expected, const Rect& area) {
  if (shot.width != expected.width || shot.height != expected.height)
    return "the shot is " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
           ", expected " + std::to_string(expected.width) + " x " + std::to_string(expected.height);
  // The counter rises only where pixels differ, and the text is built only for the first of them
  // in row order.
  long count = 0;
  std::string first;
  for (int y = std::max(0, area.y0); y < std::min(area.y1, shot.height); ++y)
    for (int x = std::max(0, area.x0); x < std::min(area.x1, shot.width); ++x)
      if (shot.at(x, y) != expected.at(x, y) && count++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                std::to_string(shot.at(x, y)) + ", expected " + std::to_string(expected.at(x, y));
  if (count == 0) return {};
  return std::to_string(count) + " pixels differ, the first at " + first;
}

Screen with_text(Screen expected, const std::array<uint8_t, 4096>& font, const std::string& bytes,
                 int x, int y, int advance, uint8_t colour) {
  for (size_t i = 0; i < bytes.size(); ++i)
    for (int r = 0; r < 16; ++r)
      for (int b = 0; b < 8; ++b) {
        const int px = x + int(i) * advance + b, py = y + r;
        // A glyph is 16 bytes, one a row. The cast keeps bytes above 127 from indexing negatively:
        // row 2 of 0xE1 is font[3602].
        const uint8_t row = font[size_t(uint8_t(bytes[i])) * 16 + size_t(r)];
        // Bit 7 is the leftmost pixel. Only the right and bottom edges are clipped, so x and y
        // must not be negative.
        if ((row & (0x80 >> b)) && px < expected.width && py < expected.height)
          expected.pixels[size_t(py) * size_t(expected.width) + size_t(px)] = colour;
      }
  return expected;
}

std::vector<uint8_t> png_palette_of_dac(const std::vector<uint8_t>& six_bit) {
  std::vector<uint8_t> out;
  for (uint8_t v : six_bit) out.push_back(pc::video::dac_to_8bit(v));
  return out;
}

long count_differences(const IndexedPng& a, const IndexedPng& b, const Rect& area) {
  if (a.width != b.width || a.height != b.height) return long(a.width) * a.height;
  long n = 0;
  for (int y = std::max(0, area.y0); y < std::min(area.y1, a.height); ++y)
    for (int x = std::max(0, area.x0); x < std::min(area.x1, a.width); ++x)
      n += a.at(x, y) != b.at(x, y);
  return n;
}

}  // namespace e2e
