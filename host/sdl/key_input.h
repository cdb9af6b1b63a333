// SPDX-License-Identifier: MIT
// The host's keyboard and text events as the keys a PC's keyboard BIOS gets.
// A key press that SDL reports twice, as a key and as the text it types (the
// keypad's digits), reaches the PC once. The window's keys (window_keys.h)
// never reach the PC.
#pragma once
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/sdl/key_map.h"
#include "host/sdl/window_keys.h"

namespace host {

struct KeyEventResult {
  std::vector<PcKey> keys;  // in the order the PC gets them
  // A window key's first press (its repeats give nothing).
  std::optional<WindowAction> action;
};

KeyModifiers modifiers_of(uint16_t sdl_mod);

// The Unicode code points of a UTF-8 text; broken sequences are skipped.
std::vector<uint32_t> decode_utf8(std::string_view text);

class KeyInput {
 public:
  // SDL_KEYDOWN, SDL_KEYUP and SDL_TEXTINPUT; other events give nothing.
  KeyEventResult on_event(const SDL_Event& event);

 private:
  // Set by a key press the key map answered; the text that press may also
  // type is dropped until the next key event.
  bool text_taken_ = false;
};

}  // namespace host
