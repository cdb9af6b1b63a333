// SPDX-License-Identifier: MIT
#include "host/sdl/key_input.h"

namespace host {

// Turns SDL key and text events into PC keys or a window action. A press is tried as a window key
// first, then in the key map; if neither answers, the text event that follows is decoded and
// mapped character by character. The text_taken_ flag carries that outcome from the press to its
// text, so the order of events matters.
KeyModifiers modifiers_of(uint16_t mod) {
  KeyModifiers m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_LALT) != 0;
  m.num_lock = (mod & KMOD_NUM) != 0;
  return m;
}

std::vector<uint32_t> decode_utf8(std::string_view text) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    const uint8_t b = uint8_t(text[i]);
    int extra = b < 0x80             ? 0
                : (b & 0xE0) == 0xC0 ? 1
                : (b & 0xF0) == 0xE0 ? 2
                : (b & 0xF8) == 0xF0 ? 3
                                     : -1;
    if (extra < 0 || i + size_t(extra) >= text.size()) {
      ++i;  // a stray continuation byte, a bad lead byte, or a cut-off sequence
      continue;
    }
    // The shifted mask leaves the lead byte's payload bits: for E2 82 AC, extra is 2, the mask
    // 0x0F, and cp goes 0x2, 0x82, 0x20AC.
    uint32_t cp = extra == 0 ? b : uint32_t(b & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const uint8_t c = uint8_t(text[i + size_t(k)]);
      if ((c & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (c & 0x3F);
    }
    if (!ok) {
      // Only the lead byte is skipped, so the byte that broke the sequence is read afresh: C3 41
      // still gives 0x41.
      ++i;
      continue;
    }
    i += size_t(extra) + 1;
    out.push_back(cp);
  }
  return out;
}

KeyEventResult KeyInput::on_event(const SDL_Event& e) {
  KeyEventResult r;
  switch (e.type) {
    case SDL_KEYDOWN: {
      const SDL_Scancode code = e.key.keysym.scancode;
      const uint16_t mod = e.key.keysym.mod;
      text_taken_ = false;
      if (auto action = window_action(code, mod)) {
        // A repeat gives no action but still returns below, so it doesn't reach the key map.
        if (e.key.repeat == 0) r.action = action;
        text_taken_ = true;
        return r;
      }
      if (auto key = map_key(code, modifiers_of(mod))) {
        r.keys.push_back(*key);
        text_taken_ = true;
      }
      return r;
    }
    case SDL_KEYUP: text_taken_ = false; return r;
    case SDL_TEXTINPUT: {
      if (text_taken_) {
        text_taken_ = false;
        return r;
      }
      for (uint32_t cp : decode_utf8(e.text.text))
        if (auto key = map_text(cp)) r.keys.push_back(*key);
      return r;
    }
    default: return r;
  }
}

}  // namespace host
