// SPDX-License-Identifier: MIT
// The character set: code page 437 as the reader's font draws it, with
// the Hungarian letters at the places the font gives them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kit {

// The Unicode character that glyph `byte` of the font shows. Bytes 00h,
// 20h and FFh show nothing (00h and FFh map to 0, 20h to the space).
char32_t font_char(uint8_t byte);

// The character of `byte` in plain code page 437, as a text-mode screen
// shows it (no Hungarian places).
char32_t cp437_char(uint8_t byte);

// Where the font carries `c`, or nothing. Control bytes of the text formats
// (0Ah, 0Dh, 1Ah, ABh, ACh, ADh, FDh) and 00h/FFh are never a place.
std::optional<uint8_t> font_place(char32_t c);

// Typographic characters an editor types that the font shows as plain ones
// (curly quotes, dashes, the no-break space, the ellipsis); empty when `c` is
// not one of them.
std::u32string plain_substitute(char32_t c);

// The bytes reserved by the article and contents formats.
bool is_format_byte(uint8_t byte);

}  // namespace kit
