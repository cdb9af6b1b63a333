// SPDX-License-Identifier: MIT
#include "host/common/cp437.h"

#include <cstdint>

#include "pc/cp437.h"

namespace host {

namespace {

std::optional<uint8_t> to_byte(uint32_t cp) {
  // Control characters a script types pass through as they are.
  if (cp < 0x20) return uint8_t(cp);
  return pc::cp437_nearest(char32_t(cp));
}

}  // namespace

std::optional<std::string> utf8_to_cp437(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    uint32_t cp = 0;
    int extra = 0;
    if (b < 0x80) {
      cp = b;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      extra = 3;
    } else {
      return std::nullopt;
    }
    // `i + extra` is the index of the sequence's last byte. A two-byte lead at the very end gives
    // i + 1 == s.size() and is refused before s[i + k] could read past the text.
    if (i + size_t(extra) >= s.size()) return std::nullopt;  // cut short
    for (int k = 1; k <= extra; ++k) {
      uint8_t c = uint8_t(s[i + k]);
      if ((c & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: C3 A9 starts with cp = 3, then 3 << 6 | 0x29 gives
      // 0xE9, which to_byte looks up.
      cp = cp << 6 | (c & 0x3F);
    }
    i += size_t(extra) + 1;
    auto byte = to_byte(cp);
    if (!byte) return std::nullopt;
    out.push_back(char(*byte));
  }
  return out;
}

}  // namespace host
