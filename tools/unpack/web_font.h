// SPDX-License-Identifier: MIT
// The issue's 8 x 16 glyph table as a TrueType font for web pages: every set
// pixel becomes part of a square outline, so the browser draws the glyphs
// the reader draws, mapped from the Unicode characters the font shows.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace issue_out {

// The font file's bytes; `family` names it.
std::string glyph_font_ttf(const std::array<uint8_t, 4096>& glyphs, const std::string& family);

}  // namespace issue_out
