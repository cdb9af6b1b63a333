// SPDX-License-Identifier: MIT
// The card's 8 x 16 character generator, in code page 437 order: 16 bytes a
// character, top row first, the leftmost pixel in the most significant bit.
// Built from Debian console fonts at build time (docs/fonts.md).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::video {

const std::array<uint8_t, 4096>& rom_font_8x16();

inline const uint8_t* glyph_8x16(uint8_t character) {
  return rom_font_8x16().data() + size_t(character) * 16;
}

}  // namespace pc::video
