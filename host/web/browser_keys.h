// SPDX-License-Identifier: MIT
// A browser's key event (KeyboardEvent.code, .key and the modifier state) as
// the (scan code, character) pair the PC's keyboard BIOS gets, on a US layout.
// Keys that type text come from .key, so the user's own layout decides the
// character; the rest come from .code, the key's place on the keyboard.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace host::web {

struct BrowserKey {
  std::string_view code;  // "KeyA", "ArrowUp", "Numpad7", ...
  std::string_view key;   // "a", "Á", "Enter", "Dead", ...
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt; AltGr comes as its own state or as Ctrl+Alt
  bool alt_graph = false;
  bool num_lock = false;
};

struct BiosKey {
  uint8_t scan = 0;
  uint8_t ch = 0;
  bool operator==(const BiosKey&) const = default;
};

// nullopt for keys a PC has no code for (a lone Shift, a dead key, a
// character code page 437 lacks).
std::optional<BiosKey> map_browser_key(const BrowserKey& event);

// Keys the page leaves to the browser even while the reader has the focus:
// F11 (full screen) and F12 (developer tools); the program uses neither.
bool browser_owns_key(std::string_view code);

}  // namespace host::web
