// SPDX-License-Identifier: MIT
#include "host/web/browser_keys.h"

#include <string>

#include "host/common/cp437.h"
#include "pc/keyboard/key_names.h"

namespace host::web {

namespace {

struct Fixed {
  std::string_view code;
  BiosKey key;
};

// Keys with the same code whatever the modifiers (after the special forms below).
constexpr Fixed kFixed[] = {
    {"Enter", {0x1C, 0x0D}},
    {"NumpadEnter", {0x1C, 0x0D}},
    {"Escape", {0x01, 0x1B}},
    {"Tab", {0x0F, 0x09}},
    {"Backspace", {0x0E, 0x08}},
    {"ArrowUp", {0x48, 0}},
    {"ArrowDown", {0x50, 0}},
    {"ArrowLeft", {0x4B, 0}},
    {"ArrowRight", {0x4D, 0}},
    {"Home", {0x47, 0}},
    {"End", {0x4F, 0}},
    {"PageUp", {0x49, 0}},
    {"PageDown", {0x51, 0}},
    {"Insert", {0x52, 0}},
    {"Delete", {0x53, 0}},
    {"NumpadAdd", {0x4E, '+'}},
    {"NumpadSubtract", {0x4A, '-'}},
    {"NumpadMultiply", {0x37, '*'}},
    {"NumpadDivide", {0x35, '/'}},
};

// Ctrl with the cursor block has codes of its own (the AT BIOS's).
constexpr Fixed kCtrl[] = {
    {"ArrowLeft", {0x73, 0}}, {"ArrowRight", {0x74, 0}},   {"End", {0x75, 0}},
    {"PageDown", {0x76, 0}},  {"Home", {0x77, 0}},         {"PageUp", {0x84, 0}},
    {"Enter", {0x1C, 0x0A}},  {"Backspace", {0x0E, 0x7F}},
};

// The keypad: the digit with Num Lock on (and Shift off), the cursor key otherwise.
struct Pad {
  std::string_view code;
  uint8_t scan;
  char digit;
};
constexpr Pad kPad[] = {
    {"Numpad7", 0x47, '7'}, {"Numpad8", 0x48, '8'},       {"Numpad9", 0x49, '9'},
    {"Numpad4", 0x4B, '4'}, {"Numpad5", 0x4C, '5'},       {"Numpad6", 0x4D, '6'},
    {"Numpad1", 0x4F, '1'}, {"Numpad2", 0x50, '2'},       {"Numpad3", 0x51, '3'},
    {"Numpad0", 0x52, '0'}, {"NumpadDecimal", 0x53, '.'},
};

// "F1" to "F12" as 1 to 12, else 0.
int function_key(std::string_view code) {
  if (code.size() < 2 || code.size() > 3 || code[0] != 'F') return 0;
  int n = 0;
  for (char c : code.substr(1)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 12 ? n : 0;
}

std::optional<BiosKey> named_key(const BrowserKey& e) {
  if (int f = function_key(e.code)) {
    // Base, Shift, Ctrl and Alt forms; F11 and F12 have a range of their own.
    if (f <= 10) {
      const uint8_t base = e.alt ? 0x68 : e.ctrl ? 0x5E : e.shift ? 0x54 : 0x3B;
      return BiosKey{uint8_t(base + f - 1), 0};
    }
    const uint8_t base = e.alt ? 0x8B : e.ctrl ? 0x89 : e.shift ? 0x87 : 0x85;
    return BiosKey{uint8_t(base + f - 11), 0};
  }
  if (e.code == "Tab" && e.shift) return BiosKey{0x0F, 0};
  if (e.ctrl)
    for (const Fixed& f : kCtrl)
      if (f.code == e.code) return f.key;
  for (const Fixed& f : kFixed)
    if (f.code == e.code) return f.key;
  for (const Pad& k : kPad) {
    if (k.code != e.code) continue;
    if (e.num_lock != e.shift) return BiosKey{k.scan, uint8_t(k.digit)};
    if (k.digit == '5') return std::nullopt;  // no cursor key there
    return BiosKey{k.scan, 0};
  }
  return std::nullopt;
}

// Ctrl or Alt with a letter, Alt with a digit of the top row: no text.
std::optional<BiosKey> chord_key(const BrowserKey& e) {
  if (e.code.size() == 4 && e.code.substr(0, 3) == "Key") {
    const char letter = char(e.code[3] - 'A' + 'a');
    if (letter < 'a' || letter > 'z') return std::nullopt;
    const uint8_t scan = uint8_t(pc::char_key_code(uint8_t(letter)) >> 8);
    if (e.alt) return BiosKey{scan, 0};
    return BiosKey{scan, uint8_t(letter - 'a' + 1)};
  }
  if (e.alt && e.code.size() == 6 && e.code.substr(0, 5) == "Digit") {
    const char d = e.code[5];
    if (d < '0' || d > '9') return std::nullopt;
    // Alt+1 .. Alt+9, Alt+0: scan codes 78h to 81h.
    return BiosKey{uint8_t(d == '0' ? 0x81 : 0x78 + (d - '1')), 0};
  }
  return std::nullopt;
}

// One code point of UTF-8, nothing more: the .key of a key that types.
bool single_character(std::string_view key) {
  if (key.empty()) return false;
  const uint8_t b = uint8_t(key[0]);
  const size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 4;
  return key.size() == length;
}

}  // namespace

std::optional<BiosKey> map_browser_key(const BrowserKey& e) {
  if (auto k = named_key(e)) return k;
  const bool alt_graph = e.alt_graph || (e.ctrl && e.alt);
  if (!alt_graph && (e.ctrl || e.alt)) return chord_key(e);
  if (!single_character(e.key)) return std::nullopt;
  auto text = utf8_to_cp437(e.key);
  if (!text || text->size() != 1) return std::nullopt;
  const uint8_t ch = uint8_t((*text)[0]);
  if (ch < 0x20 || ch == 0x7F) return std::nullopt;
  return BiosKey{uint8_t(pc::char_key_code(ch) >> 8), ch};
}

bool browser_owns_key(std::string_view code) {
  return code == "F11" || code == "F12";
}

}  // namespace host::web
