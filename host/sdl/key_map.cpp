// SPDX-License-Identifier: MIT
#include "host/sdl/key_map.h"

#include <cctype>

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

// The 128 upper code points of code page 437, in order.
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

std::optional<uint8_t> to_cp437(uint32_t cp) {
  if (cp >= 0x20 && cp < 0x7F) return uint8_t(cp);
  for (int i = 0; i < 128; ++i)
    if (kCp437High[i] == cp) return uint8_t(0x80 + i);
  // The Hungarian letters the magazine's font draws at code page 437 places.
  switch (cp) {
    case 0x0151: return 0x93;  // ő
    case 0x0171: return 0x96;  // ű
    case 0x00C1: return 0x8F;  // Á
    case 0x0150: return 0x99;  // Ő as Ö
    case 0x0170: return 0x9A;  // Ű as Ü
    case 0x00CD: return 0x49;  // Í as I
    case 0x00D3: return 0x4F;  // Ó as O
    case 0x00DA: return 0x55;  // Ú as U
    default: return std::nullopt;
  }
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
