// SPDX-License-Identifier: MIT
// The reader's 8 x 16 font (256 glyphs of 16 row bytes, bit 7 leftmost, code
// page 437 order with the Hungarian letters at their places), assembled from
// fonts that Debian ships: each character from the first font that has it
// (the VGA-style console fonts first, Unifont last if at all).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kit {

using Glyph = std::array<uint8_t, 16>;
using GlyphSet = std::map<char32_t, Glyph>;  // 8 x 16 glyphs by Unicode character

// A PSF 1 or 2 font of 8 x 16 glyphs with a Unicode table, plain or gzipped.
GlyphSet read_psf(const std::string& path);
// The 8-pixel-wide glyphs of a GNU Unifont .hex file.
GlyphSet read_unifont_hex(const std::string& path);

// A PSF font, or a .hex file by its name.
GlyphSet read_font_file(const std::string& path);

// The Debian fonts the kit takes by default, in order.
std::vector<std::string> default_font_files();

struct FontReport {
  std::vector<int> taken;          // glyphs taken from each source
  std::vector<std::string> chars;  // UTF-8, the characters each source after the first gave
};

// 4,096 bytes. Glyphs 00h, 20h and FFh are empty. A character no source has
// is looked up once more by a look-alike (the pointing triangles ► and ◄ as
// ▶ and ◀), else refused by name.
std::array<uint8_t, 4096> assemble_font(const std::vector<GlyphSet>& sources,
                                        FontReport* report = nullptr);

}  // namespace kit
