// SPDX-License-Identifier: MIT
#include "pc/keyboard/key_names.h"

#include <cctype>
#include <cstring>

namespace pc {

namespace {

// Turns key names and typed characters into BIOS key codes. key_code tries the name table first,
// ignoring case, then takes a single printable character, whose code char_key_code builds from the
// scan code that us_scan finds by its place in the keyboard rows.
struct NamedKey {
  const char* name;
  uint16_t code;
};

constexpr NamedKey kNamedKeys[] = {
    {"Enter", 0x1C0D}, {"Esc", 0x011B},  {"Space", 0x3920}, {"Tab", 0x0F09},  {"Backspace", 0x0E08},
    {"F1", 0x3B00},    {"F2", 0x3C00},   {"F3", 0x3D00},    {"F4", 0x3E00},   {"F5", 0x3F00},
    {"F6", 0x4000},    {"F7", 0x4100},   {"F8", 0x4200},    {"F9", 0x4300},   {"F10", 0x4400},
    {"F11", 0x8500},   {"F12", 0x8600},  {"Up", 0x4800},    {"Down", 0x5000}, {"Left", 0x4B00},
    {"Right", 0x4D00}, {"Home", 0x4700}, {"End", 0x4F00},   {"PgUp", 0x4900}, {"PgDn", 0x5100},
    {"Ins", 0x5200},   {"Del", 0x5300},
};

bool same_letters(std::string_view a, const char* b) {
  // Equal lengths keep the loop's index inside both strings.
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

// Scan codes of the main block of a US keyboard, unshifted and shifted.
uint8_t us_scan(uint8_t c) {
  static const char* const kRows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`",
                                      "\\zxcvbnm,./"};
  static const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                         "|ZXCVBNM<>?"};
  static const uint8_t kFirst[] = {0x02, 0x10, 0x1E, 0x2B};
  // A scan code is the row's first code plus the place in the row: '%' is at index 4 of the first
  // shifted row, so 02h + 4 = 06h. Each shifted row must be as long as its plain one, whose end
  // stops the loop.
  for (int row = 0; row < 4; ++row)
    for (int i = 0; kRows[row][i] != '\0'; ++i)
      if (uint8_t(kRows[row][i]) == c || uint8_t(kShifted[row][i]) == c)
        return uint8_t(kFirst[row] + i);
  switch (c) {
    case ' ': return 0x39;
    case '\r': return 0x1C;
    case '\t': return 0x0F;
    case 0x08: return 0x0E;
    case 0x1B: return 0x01;
    default: return 0;
  }
}

}  // namespace

uint16_t char_key_code(uint8_t ch) {
  return uint16_t((us_scan(ch) << 8) | ch);
}

std::optional<uint16_t> key_code(std::string_view name) {
  for (const NamedKey& k : kNamedKeys)
    if (same_letters(name, k.name)) return k.code;
  // A blank fails this range, so only the name "Space" reaches it. Case counts here: "a" gives
  // 1E61h, "A" 1E41h.
  if (name.size() == 1 && uint8_t(name[0]) > 0x20 && uint8_t(name[0]) < 0x7F)
    return char_key_code(uint8_t(name[0]));
  return std::nullopt;
}

}  // namespace pc
