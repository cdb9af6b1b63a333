// SPDX-License-Identifier: MIT
// The IBM PC keyboard BIOS codes of a host key: (scan code, character), as
// INT 16h delivers them. Printable characters come as text input instead.
#pragma once
#include <SDL2/SDL_keyboard.h>

#include <cstdint>
#include <optional>

namespace host {

struct PcKey {
  uint8_t scan = 0;
  uint8_t ch = 0;
  bool operator==(const PcKey&) const = default;
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt only: AltGr types characters
  bool num_lock = false;
};

// A key that produces no text: Enter, Esc, Tab, Backspace, function keys,
// cursor keys (and their Ctrl forms), the keypad (with Num Lock as a PC has
// it), Ctrl/Alt forms of letters and Alt with the top row's digits. nullopt
// for keys that come as text input or mean nothing to a PC.
std::optional<PcKey> map_key(SDL_Scancode code, const KeyModifiers& mods);

// A character typed as text (UTF-8 code point) in code page 437, with the scan
// code of the key that types it on a US keyboard; nullopt when code page 437
// has no place for it.
std::optional<PcKey> map_text(uint32_t code_point);

// The code page 437 byte of a Unicode code point, or nullopt.
std::optional<uint8_t> to_cp437(uint32_t code_point);

}  // namespace host
