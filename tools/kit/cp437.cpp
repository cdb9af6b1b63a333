// SPDX-License-Identifier: MIT
#include "tools/kit/cp437.h"

#include <unordered_map>

#include "pc/cp437.h"

namespace kit {

namespace {

// The Hungarian letters code page 437 lacks, drawn over letters Hungarian
// texts never use. 93h, 96h, 8Fh and 8Bh are the magazine's own places; the
// capitals Í, Ó, Ú, Ő, Ű are this kit's choice so that sentences can start
// with them.
struct Override {
  uint8_t byte;
  char32_t c;
};
constexpr Override kHungarian[] = {
    {0x8B, 0x0151},  // ő (second place)
    {0x8D, 0x00CD},  // Í
    {0x8F, 0x00C1},  // Á
    {0x93, 0x0151},  // ő
    {0x95, 0x00D3},  // Ó
    {0x96, 0x0171},  // ű
    {0x97, 0x00DA},  // Ú
    {0x98, 0x0150},  // Ő
    {0x9E, 0x0170},  // Ű
};

}  // namespace

bool is_format_byte(uint8_t byte) {
  switch (byte) {
    case 0x00:
    case 0x0A:
    case 0x0D:
    case 0x1A:
    case 0xAB:
    case 0xAC:
    case 0xAD:
    case 0xFD:
    case 0xFF: return true;
    default: return false;
  }
}

char32_t font_char(uint8_t byte) {
  for (const Override& o : kHungarian)
    if (o.byte == byte) return o.c;
  return cp437_char(byte);
}

char32_t cp437_char(uint8_t byte) {
  if (byte == 0xFF) return 0;  // shows nothing in the font
  return pc::kCp437[byte];
}

std::optional<uint8_t> font_place(char32_t c) {
  static const std::unordered_map<char32_t, uint8_t> places = [] {
    std::unordered_map<char32_t, uint8_t> m;
    for (int b = 255; b >= 1; --b) {  // downwards, so the lower of two places wins
      const auto byte = uint8_t(b);
      if (!is_format_byte(byte) && font_char(byte) != 0) m[font_char(byte)] = byte;
    }
    return m;
  }();
  if (c == 0x0151) return uint8_t(0x93);  // ő: 93h is its place in the texts, 8Bh a spare
  const auto it = places.find(c);
  if (it == places.end()) return std::nullopt;
  return it->second;
}

std::u32string plain_substitute(char32_t c) {
  switch (c) {
    case 0x201E:
    case 0x201C:
    case 0x201D: return U"\"";
    case 0x2018:
    case 0x2019:
    case 0x201A: return U"'";
    case 0x2013:
    case 0x2014:
    case 0x2212: return U"-";
    case 0x2026: return U"...";
    case 0x00A0: return U" ";
    default: return {};
  }
}

}  // namespace kit
