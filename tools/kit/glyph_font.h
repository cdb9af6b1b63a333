// SPDX-License-Identifier: MIT
// The reader's 8 x 16 font (256 glyphs of 16 row bytes, bit 7 leftmost, code
// page 437 order with the Hungarian letters at their places), assembled from
// fonts that Debian ships: a PSF console font first, a Unifont .hex file for
// the characters the console font lacks.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace kit {

using Glyph = std::array<uint8_t, 16>;
using GlyphSet = std::map<char32_t, Glyph>;  // 8 x 16 glyphs by Unicode character

// A PSF 1 or 2 font of 8 x 16 glyphs with a Unicode table, plain or gzipped.
GlyphSet read_psf(const std::string& path);
// The 8-pixel-wide glyphs of a GNU Unifont .hex file.
GlyphSet read_unifont_hex(const std::string& path);

struct FontReport {
  int from_primary = 0, from_fallback = 0;
  std::string fallback_chars;  // UTF-8, the characters the fallback gave
};

// 4,096 bytes. Glyphs 00h, 20h and FFh are empty. A character neither font
// has is refused by name.
std::array<uint8_t, 4096> assemble_font(const GlyphSet& primary, const GlyphSet& fallback,
                                        FontReport* report = nullptr);

}  // namespace kit
