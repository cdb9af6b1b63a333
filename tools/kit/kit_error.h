// SPDX-License-Identifier: MIT
// The one error type of the authoring kit: a message that already names the
// file (and, for texts, the line and column) it is about.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace kit {

struct KitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "FILE:LINE:COL: what", the form compilers use, so editors can jump there.
inline std::string where(const std::string& file, int line, int column) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

[[noreturn]] inline void fail(const std::string& message) {
  throw KitError(message);
}

// A whole number in `base` from `text`, at most `max`; otherwise fails with
// "CONTEXT: FIELD \"text\" is not a number ..." (bytes outside printable
// ASCII shown as \xNN), never a bare library message.
inline uint32_t parse_number(const std::string& text, int base, uint32_t max,
                             const std::string& context, const std::string& field) {
  uint64_t v = 0;
  bool ok = !text.empty() && text.size() <= 16;
  for (char ch : text) {
    const int d = ch >= '0' && ch <= '9'   ? ch - '0'
                  : ch >= 'a' && ch <= 'z' ? ch - 'a' + 10
                  : ch >= 'A' && ch <= 'Z' ? ch - 'A' + 10
                                           : 99;
    if (d >= base) ok = false;
    if (ok) v = v * uint64_t(base) + uint64_t(d);
  }
  if (!ok || v > max) {
    std::string shown;
    for (unsigned char c : text) {
      static const char kHex[] = "0123456789abcdef";
      if (c >= 0x20 && c < 0x7F) {
        shown.push_back(char(c));
      } else {
        shown += "\\x";
        shown.push_back(kHex[c >> 4]);
        shown.push_back(kHex[c & 15]);
      }
    }
    fail(context + ": " + field + " \"" + shown + "\" is not a " +
         (base == 16 ? "hexadecimal " : "") + "number from 0 to " + std::to_string(max));
  }
  return uint32_t(v);
}

}  // namespace kit
