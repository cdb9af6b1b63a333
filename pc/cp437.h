// SPDX-License-Identifier: MIT
// Code page 437, the PC's character set: what each byte shows on a text
// screen, and the byte of a Unicode character.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace pc {

// The character byte b shows (00h shows nothing and maps to 0; 01h-1Fh and 7Fh
// are the graphic characters of the ROM font).
extern const std::array<char32_t, 256> kCp437;

// The byte that shows `c`, or nothing. 00h is never returned for c != 0.
std::optional<uint8_t> cp437_from_unicode(char32_t c);

// The same, with the Hungarian letters code page 437 lacks written as the
// nearest letters it has, as the magazine writes them: ő as ô, ű as û, Á as Å,
// Ő as Ö, Ű as Ü, and the capitals Í, Ó, Ú as I, O, U.
std::optional<uint8_t> cp437_nearest(char32_t c);

}  // namespace pc
