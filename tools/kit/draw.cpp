// SPDX-License-Identifier: MIT
#include "tools/kit/draw.h"

#include <algorithm>

namespace kit {

namespace {

// Paints filled rectangles and bitmap-font text into images. Both draw_text versions share glyphs,
// which works out the position of each set pixel and hands it to a callback. The callback clips
// and stores, so text may run off any edge.
template <typename Plot>
void glyphs(const Font& font, const std::string& bytes, int x, int y, int sx, int sy, Plot plot) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto code = uint8_t(bytes[i]);
    // Each glyph is 16 bytes, one a row, with the top bit leftmost; at sx = 2 the second character
    // starts at x + 16.
    for (int row = 0; row < 16; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (font[size_t(code) * 16 + size_t(row)] & (0x80 >> bit))
          for (int dy = 0; dy < sy; ++dy)
            for (int dx = 0; dx < sx; ++dx)
              plot(x + int(i) * 8 * sx + bit * sx + dx, y + row * sy + dy);
  }
}

}  // namespace

void fill_rect(IndexedImage& image, int x, int y, int w, int h, uint8_t colour) {
  // Clips to the image first: x = -3 with w = 5 paints only columns 0 and 1.
  for (int yy = std::max(0, y); yy < std::min(image.height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(image.width, x + w); ++xx)
      image.at(xx, yy) = colour;
}

void draw_text(IndexedImage& image, const Font& font, const std::string& bytes, int x, int y,
               uint8_t colour, int sx, int sy) {
  glyphs(font, bytes, x, y, sx, sy, [&](int px, int py) {
    if (px >= 0 && py >= 0 && px < image.width && py < image.height) image.at(px, py) = colour;
  });
}

void draw_text(RgbaImage& image, const Font& font, const std::string& bytes, int x, int y,
               Rgb colour, int sx, int sy) {
  glyphs(font, bytes, x, y, sx, sy, [&](int px, int py) {
    if (px >= 0 && py >= 0 && px < image.width && py < image.height) image.set(px, py, colour);
  });
}

}  // namespace kit
