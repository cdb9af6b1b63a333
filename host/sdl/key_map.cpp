// SPDX-License-Identifier: MIT
#include "host/sdl/key_map.h"

#include <cctype>

#include "pc/cp437.h"

namespace host {

namespace {

// Scan codes of the US layout for the characters of the main block.
uint8_t scan_of_char(uint8_t c) {
  static const char* const kRows[] = {
      "1234567890-=",  // 02h..0Dh
      "qwertyuiop[]",  // 10h..1Bh
      "asdfghjkl;'`",  // 1Eh..29h
      "\\zxcvbnm,./",  // 2Bh..35h
  };
  static const uint8_t kFirst[] = {0x02, 0x10, 0x1E, 0x2B};
  static const char* const kShifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~",
                                         "|ZXCVBNM<>?"};
  for (int r = 0; r < 4; ++r)
    for (int i = 0; kRows[r][i]; ++i)
      if (uint8_t(kRows[r][i]) == c || uint8_t(kShifted[r][i]) == c) return uint8_t(kFirst[r] + i);
  if (c == ' ') return 0x39;
  return 0;
}

}  // namespace

std::optional<uint8_t> to_cp437(uint32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return std::nullopt;  // control characters are keys, not text
  return pc::cp437_nearest(char32_t(cp));
}

std::optional<PcKey> map_text(uint32_t cp) {
  auto c = to_cp437(cp);
  if (!c) return std::nullopt;
  return PcKey{scan_of_char(*c), *c};
}

std::optional<PcKey> map_key(SDL_Scancode code, const KeyModifiers& mods) {
  // Function keys: base, Shift, Ctrl and Alt forms (F11/F12 have their own range).
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
    int i = code - SDL_SCANCODE_F1;
    uint8_t base = mods.alt ? 0x68 : mods.ctrl ? 0x5E : mods.shift ? 0x54 : 0x3B;
    return PcKey{uint8_t(base + i), 0};
  }
  if (code == SDL_SCANCODE_F11)
    return PcKey{uint8_t(mods.alt ? 0x8B : mods.ctrl ? 0x89 : mods.shift ? 0x87 : 0x85), 0};
  if (code == SDL_SCANCODE_F12)
    return PcKey{uint8_t(mods.alt ? 0x8C : mods.ctrl ? 0x8A : mods.shift ? 0x88 : 0x86), 0};

  struct Fixed {
    SDL_Scancode code;
    PcKey key;
  };
  static constexpr Fixed kFixed[] = {
      {SDL_SCANCODE_RETURN, {0x1C, 0x0D}},   {SDL_SCANCODE_ESCAPE, {0x01, 0x1B}},
      {SDL_SCANCODE_TAB, {0x0F, 0x09}},      {SDL_SCANCODE_BACKSPACE, {0x0E, 0x08}},
      {SDL_SCANCODE_UP, {0x48, 0}},          {SDL_SCANCODE_DOWN, {0x50, 0}},
      {SDL_SCANCODE_LEFT, {0x4B, 0}},        {SDL_SCANCODE_RIGHT, {0x4D, 0}},
      {SDL_SCANCODE_HOME, {0x47, 0}},        {SDL_SCANCODE_END, {0x4F, 0}},
      {SDL_SCANCODE_PAGEUP, {0x49, 0}},      {SDL_SCANCODE_PAGEDOWN, {0x51, 0}},
      {SDL_SCANCODE_INSERT, {0x52, 0}},      {SDL_SCANCODE_DELETE, {0x53, 0}},
      {SDL_SCANCODE_KP_ENTER, {0x1C, 0x0D}},
  };
  if (code == SDL_SCANCODE_TAB && mods.shift) return PcKey{0x0F, 0};
  // Ctrl with the cursor block has codes of its own (the AT BIOS's).
  struct CtrlForm {
    SDL_Scancode code;
    uint8_t scan;
  };
  static constexpr CtrlForm kCtrl[] = {
      {SDL_SCANCODE_LEFT, 0x73},     {SDL_SCANCODE_RIGHT, 0x74}, {SDL_SCANCODE_END, 0x75},
      {SDL_SCANCODE_PAGEDOWN, 0x76}, {SDL_SCANCODE_HOME, 0x77},  {SDL_SCANCODE_PAGEUP, 0x84},
  };
  if (mods.ctrl)
    for (const CtrlForm& f : kCtrl)
      if (f.code == code) return PcKey{f.scan, 0};
  if (mods.ctrl && code == SDL_SCANCODE_RETURN) return PcKey{0x1C, 0x0A};
  if (mods.ctrl && code == SDL_SCANCODE_BACKSPACE) return PcKey{0x0E, 0x7F};
  for (const Fixed& f : kFixed)
    if (f.code == code) return f.key;

  // The keypad: digits with Num Lock on (and Shift off), cursor keys otherwise.
  struct Pad {
    SDL_Scancode code;
    uint8_t scan;
    char digit;
    uint8_t cursor_ch;
  };
  static constexpr Pad kPad[] = {
      {SDL_SCANCODE_KP_7, 0x47, '7', 0},      {SDL_SCANCODE_KP_8, 0x48, '8', 0},
      {SDL_SCANCODE_KP_9, 0x49, '9', 0},      {SDL_SCANCODE_KP_4, 0x4B, '4', 0},
      {SDL_SCANCODE_KP_5, 0x4C, '5', 0},      {SDL_SCANCODE_KP_6, 0x4D, '6', 0},
      {SDL_SCANCODE_KP_1, 0x4F, '1', 0},      {SDL_SCANCODE_KP_2, 0x50, '2', 0},
      {SDL_SCANCODE_KP_3, 0x51, '3', 0},      {SDL_SCANCODE_KP_0, 0x52, '0', 0},
      {SDL_SCANCODE_KP_PERIOD, 0x53, '.', 0},
  };
  for (const Pad& k : kPad) {
    if (k.code != code) continue;
    if (mods.num_lock != mods.shift) return PcKey{k.scan, uint8_t(k.digit)};
    if (code == SDL_SCANCODE_KP_5) return std::nullopt;  // no cursor key there
    return PcKey{k.scan, k.cursor_ch};
  }
  if (code == SDL_SCANCODE_KP_PLUS) return PcKey{0x4E, '+'};
  if (code == SDL_SCANCODE_KP_MINUS) return PcKey{0x4A, '-'};
  if (code == SDL_SCANCODE_KP_MULTIPLY) return PcKey{0x37, '*'};
  if (code == SDL_SCANCODE_KP_DIVIDE) return PcKey{0x35, '/'};

  // Alt with a digit of the top row: scan codes 78h-83h, no character.
  if (mods.alt && code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0)
    return PcKey{uint8_t(0x78 + (code - SDL_SCANCODE_1)), 0};

  // Ctrl and Alt with a letter produce no text on the host.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z && (mods.ctrl || mods.alt)) {
    uint8_t letter = uint8_t('a' + (code - SDL_SCANCODE_A));
    uint8_t scan = scan_of_char(letter);
    if (mods.alt) return PcKey{scan, 0};
    return PcKey{scan, uint8_t(letter - 'a' + 1)};
  }
  return std::nullopt;
}

}  // namespace host
