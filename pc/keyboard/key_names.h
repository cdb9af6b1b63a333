// SPDX-License-Identifier: MIT
// The IBM PC keyboard BIOS codes, (scan code << 8) | character, of named keys
// and of the characters typed on a US layout.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace pc {

// A named key ("Enter", "F10", "PgDn"; case-insensitive) or a single printable
// character ("a", "A", "7"). nullopt for anything else.
std::optional<uint16_t> key_code(std::string_view name);

// The code the BIOS delivers for a typed character of code page 437: the US
// layout's scan code for ASCII, scan code 0 for the rest (as Alt + keypad gives).
uint16_t char_key_code(uint8_t ch);

}  // namespace pc
