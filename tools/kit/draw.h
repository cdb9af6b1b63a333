// SPDX-License-Identifier: MIT
// Small drawing helpers the generators share: rectangles and text in the
// issue's own font, on indexed and true-colour pictures.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "tools/kit/image.h"

namespace kit {

using Font = std::array<uint8_t, 4096>;

void fill_rect(IndexedImage& image, int x, int y, int w, int h, uint8_t colour);
// Text of font bytes, each glyph scaled by sx, sy, advancing 8 x sx pixels.
void draw_text(IndexedImage& image, const Font& font, const std::string& bytes, int x, int y,
               uint8_t colour, int sx = 1, int sy = 1);
void draw_text(RgbaImage& image, const Font& font, const std::string& bytes, int x, int y,
               Rgb colour, int sx = 1, int sy = 1);
// Pixel width of text drawn with scale sx.
inline int text_width(const std::string& bytes, int sx = 1) {
  return int(bytes.size()) * 8 * sx;
}

}  // namespace kit
