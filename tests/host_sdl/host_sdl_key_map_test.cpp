// SPDX-License-Identifier: MIT
// The host keys as the keyboard BIOS codes a PC delivers, as tables: the keys
// the reader acts on, the keypad with and without Num Lock, the modifier
// forms, the text a user types in code page 437, and the keys SDL reports
// twice (as a key and as text) reaching the PC once.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "host/sdl/key_input.h"
#include "host/sdl/key_map.h"

namespace {

using host::KeyModifiers;
using host::PcKey;

// The four flags are set by position, in the order Shift, Ctrl, Alt, Num Lock. Reordering the
// fields of KeyModifiers would still compile, but would change what each row of the table below
// presses.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{true, false, false, false};
constexpr KeyModifiers kCtrl{false, true, false, false};
constexpr KeyModifiers kAlt{false, false, true, false};
constexpr KeyModifiers kNum{false, false, false, true};
constexpr KeyModifiers kNumShift{true, false, false, true};

// One press handed to map_key on its own, with no SDL event around it, so the table checks the
// mapping apart from the key and text bookkeeping tested further down.
struct KeyCase {
  const char* what;
  SDL_Scancode code;
  KeyModifiers mods;
  // An empty value means the key must yield nothing here, either because its character arrives as
  // text or because the PC gets no key for it.
  std::optional<PcKey> want;
};

// Each PcKey is the scan code followed by the character, with 0 as the character where the key has
// none. Modifiers can change either half: F1 is 3Bh alone but 54h with Shift, while Ctrl+Enter
// keeps scan code 1Ch and turns 0Dh into 0Ah. For Ctrl with a letter, the character is the
// letter's place in the alphabet, so Ctrl+Z gives 1Ah, which is 26.
const KeyCase kKeyCases[] = {
    // The keys the reader acts on.
    {"Enter", SDL_SCANCODE_RETURN, kNone, PcKey{0x1C, 0x0D}},
    {"Esc", SDL_SCANCODE_ESCAPE, kNone, PcKey{0x01, 0x1B}},
    {"F1", SDL_SCANCODE_F1, kNone, PcKey{0x3B, 0}},
    {"F2", SDL_SCANCODE_F2, kNone, PcKey{0x3C, 0}},
    {"F3", SDL_SCANCODE_F3, kNone, PcKey{0x3D, 0}},
    {"F10", SDL_SCANCODE_F10, kNone, PcKey{0x44, 0}},
    {"Up", SDL_SCANCODE_UP, kNone, PcKey{0x48, 0}},
    {"Down", SDL_SCANCODE_DOWN, kNone, PcKey{0x50, 0}},
    {"Left", SDL_SCANCODE_LEFT, kNone, PcKey{0x4B, 0}},
    {"Right", SDL_SCANCODE_RIGHT, kNone, PcKey{0x4D, 0}},
    {"Home", SDL_SCANCODE_HOME, kNone, PcKey{0x47, 0}},
    {"End", SDL_SCANCODE_END, kNone, PcKey{0x4F, 0}},
    {"PgUp", SDL_SCANCODE_PAGEUP, kNone, PcKey{0x49, 0}},
    {"PgDn", SDL_SCANCODE_PAGEDOWN, kNone, PcKey{0x51, 0}},
    {"keypad Enter", SDL_SCANCODE_KP_ENTER, kNone, PcKey{0x1C, 0x0D}},
    // Other keys without text.
    {"Tab", SDL_SCANCODE_TAB, kNone, PcKey{0x0F, 0x09}},
    {"Shift+Tab", SDL_SCANCODE_TAB, kShift, PcKey{0x0F, 0}},
    {"Backspace", SDL_SCANCODE_BACKSPACE, kNone, PcKey{0x0E, 0x08}},
    {"Ins", SDL_SCANCODE_INSERT, kNone, PcKey{0x52, 0}},
    {"Del", SDL_SCANCODE_DELETE, kNone, PcKey{0x53, 0}},
    {"F12", SDL_SCANCODE_F12, kNone, PcKey{0x86, 0}},
    // Modifier forms of the function keys.
    {"Shift+F1", SDL_SCANCODE_F1, kShift, PcKey{0x54, 0}},
    {"Ctrl+F1", SDL_SCANCODE_F1, kCtrl, PcKey{0x5E, 0}},
    {"Alt+F10", SDL_SCANCODE_F10, kAlt, PcKey{0x71, 0}},
    {"Alt+F12", SDL_SCANCODE_F12, kAlt, PcKey{0x8C, 0}},
    // Ctrl with the cursor block.
    {"Ctrl+Left", SDL_SCANCODE_LEFT, kCtrl, PcKey{0x73, 0}},
    {"Ctrl+Right", SDL_SCANCODE_RIGHT, kCtrl, PcKey{0x74, 0}},
    {"Ctrl+Home", SDL_SCANCODE_HOME, kCtrl, PcKey{0x77, 0}},
    {"Ctrl+PgUp", SDL_SCANCODE_PAGEUP, kCtrl, PcKey{0x84, 0}},
    {"Ctrl+Enter", SDL_SCANCODE_RETURN, kCtrl, PcKey{0x1C, 0x0A}},
    // Letters with Ctrl and Alt; plain letters come as text.
    {"Ctrl+A", SDL_SCANCODE_A, kCtrl, PcKey{0x1E, 0x01}},
    {"Ctrl+Z", SDL_SCANCODE_Z, kCtrl, PcKey{0x2C, 0x1A}},
    {"Alt+X", SDL_SCANCODE_X, kAlt, PcKey{0x2D, 0}},
    {"Alt+1", SDL_SCANCODE_1, kAlt, PcKey{0x78, 0}},
    {"Alt+0", SDL_SCANCODE_0, kAlt, PcKey{0x81, 0}},
    {"plain A (text)", SDL_SCANCODE_A, kNone, std::nullopt},
    {"plain 1 (text)", SDL_SCANCODE_1, kNone, std::nullopt},
    {"Space (text)", SDL_SCANCODE_SPACE, kNone, std::nullopt},
    {"Left Shift alone", SDL_SCANCODE_LSHIFT, kNone, std::nullopt},
    // The keypad: digits with Num Lock, cursor keys without, Shift swaps.
    {"pad 7 Num", SDL_SCANCODE_KP_7, kNum, PcKey{0x47, '7'}},
    {"pad 7", SDL_SCANCODE_KP_7, kNone, PcKey{0x47, 0}},
    {"pad 7 Num+Shift", SDL_SCANCODE_KP_7, kNumShift, PcKey{0x47, 0}},
    {"pad 7 Shift", SDL_SCANCODE_KP_7, kShift, PcKey{0x47, '7'}},
    {"pad 8", SDL_SCANCODE_KP_8, kNone, PcKey{0x48, 0}},
    {"pad 2 Num", SDL_SCANCODE_KP_2, kNum, PcKey{0x50, '2'}},
    {"pad 3", SDL_SCANCODE_KP_3, kNone, PcKey{0x51, 0}},
    {"pad 5 Num", SDL_SCANCODE_KP_5, kNum, PcKey{0x4C, '5'}},
    {"pad 5", SDL_SCANCODE_KP_5, kNone, std::nullopt},
    {"pad 0 Num", SDL_SCANCODE_KP_0, kNum, PcKey{0x52, '0'}},
    {"pad . Num", SDL_SCANCODE_KP_PERIOD, kNum, PcKey{0x53, '.'}},
    {"pad .", SDL_SCANCODE_KP_PERIOD, kNone, PcKey{0x53, 0}},
    {"pad +", SDL_SCANCODE_KP_PLUS, kNone, PcKey{0x4E, '+'}},
    {"pad -", SDL_SCANCODE_KP_MINUS, kNone, PcKey{0x4A, '-'}},
    {"pad *", SDL_SCANCODE_KP_MULTIPLY, kNone, PcKey{0x37, '*'}},
    {"pad /", SDL_SCANCODE_KP_DIVIDE, kNone, PcKey{0x35, '/'}},
};

// Runs each row through map_key and names the failing key through its label. Scan code and
// character are compared separately, so a failure shows which half is wrong.
TEST(host_sdl_key_map, KeysWithoutText) {
  for (const KeyCase& c : kKeyCases) {
    auto got = host::map_key(c.code, c.mods);
    // This has to be an ASSERT: once both sides agree on having a value, testing got alone is
    // enough to make c.want safe to dereference below.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.what;
    if (got) {
      EXPECT_EQ(got->scan, c.want->scan) << c.what;
      EXPECT_EQ(got->ch, c.want->ch) << c.what;
    }
  }
}

// One Unicode code point and the key it must become. Unlike KeyCase it has no modifiers, because
// the character already includes their effect.
struct TextCase {
  uint32_t code_point;
  std::optional<PcKey> want;
};

TEST(host_sdl_key_map, TextInCodePage437) {
  const TextCase cases[] = {
      {'a', PcKey{0x1E, 'a'}},
      {'A', PcKey{0x1E, 'A'}},
      {'7', PcKey{0x08, '7'}},
      {'&', PcKey{0x08, '&'}},
      {' ', PcKey{0x39, ' '}},
      {'?', PcKey{0x35, '?'}},
      {'~', PcKey{0x29, '~'}},
      {0x00E9, PcKey{0, 0x82}},
      {0x00E1, PcKey{0, 0xA0}},
      {0x00F6, PcKey{0, 0x94}},
      {0x2591, PcKey{0, 0xB0}},
      {0x00A0, PcKey{0, 0xFF}},
      // Hungarian letters code page 437 lacks, at the places the magazine's font gives them.
      {0x0151, PcKey{0, 0x93}},
      {0x0171, PcKey{0, 0x96}},
      {0x00C1, PcKey{0, 0x8F}},
      {0x00CD, PcKey{0x17, 'I'}},
      // Nothing for control characters and what code page 437 has no place for.
      {0x0009, std::nullopt},
      {0x007F, std::nullopt},
      {0x20AC, std::nullopt},
      {0x1F600, std::nullopt},
  };
  for (const TextCase& c : cases) {
    auto got = host::map_text(c.code_point);
    // The code point is printed in hex so that a failure can be matched to the table's entries. As
    // above, the ASSERT guards the access to c.want.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << std::hex << c.code_point;
    if (got) {
      EXPECT_EQ(got->scan, c.want->scan) << std::hex << c.code_point;
      EXPECT_EQ(got->ch, c.want->ch) << std::hex << c.code_point;
    }
  }
}

// A broken sequence must cost only its own bytes. In E2 41 42 the lead byte promises two
// continuation bytes, but 41h and 42h are not in the range 80h to BFh, so the lead is dropped and
// both letters survive.
TEST(host_sdl_key_map, Utf8DecodingSkipsBrokenSequences) {
  struct Case {
    const char* text;
    std::vector<uint32_t> want;
  };
  // The letters after E2h are written as escapes because a hex escape takes in as many hex digits
  // as follow: an 'A' directly after \xE2 would become part of the number. The x, z and q in other
  // rows are not hex digits and can stand as they are.
  const Case cases[] = {
      {"ab", {'a', 'b'}},
      {"\xC3\xA9", {0xE9}},
      {"\xC5\x91\xC5\xB1", {0x151, 0x171}},
      {"\xE2\x96\x91", {0x2591}},
      {"\xF0\x9F\x98\x80x", {0x1F600, 'x'}},
      {"\x80z", {'z'}},              // stray continuation byte
      {"\xC3", {}},                  // cut off
      {"\xE2\x41\x42", {'A', 'B'}},  // lead byte without continuation
      {"\xFFq", {'q'}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::decode_utf8(c.text), c.want) << c.text;
}

// Builds an event by hand without touching SDL's queue. Everything not set here is zero, including
// the key symbol, so the results below rest on the scan code, the modifiers and the repeat flag.
SDL_Event key_down(SDL_Scancode code, uint16_t mod = KMOD_NONE, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
// The release carries no modifiers even when the press did, as if the user had let go of Alt
// before Enter.
SDL_Event key_up(SDL_Scancode code) {
  SDL_Event e = key_down(code);
  e.type = SDL_KEYUP;
  return e;
}
SDL_Event text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copying at most one byte less than the array holds, into an event that starts zeroed, keeps
  // the text terminated however long the input is.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// A sequence of events as SDL delivers them and the keys the PC gets.
struct SequenceCase {
  // Printed on failure, since the events themselves have no readable form.
  const char* what;
  std::vector<SDL_Event> events;
  // Compared as a whole, so order and number both count: a key that is lost, doubled or out of
  // place fails the case.
  std::vector<PcKey> want;
  // How many events in the sequence ask for a full-screen switch. A held F11 must count once,
  // although its repeat arrives as a second key down.
  int toggles;
};

// A key that produces text may be reported by SDL twice, and only one report may get through. For
// keypad 7 with Num Lock the key event gives 47h and '7', and the text "7" that follows must add
// nothing. For a plain A it is the reverse: the key event gives nothing and the text gives the
// key. Left Alt counts as Alt and suppresses the text, while right Alt lets the typed character
// pass.
TEST(host_sdl_key_input, EachPressReachesThePcOnce) {
  const SequenceCase cases[] = {
      {"letter as text",
       {key_down(SDL_SCANCODE_A), text("a"), key_up(SDL_SCANCODE_A)},
       {{0x1E, 'a'}},
       0},
      {"keypad digit: key and text",
       {key_down(SDL_SCANCODE_KP_7, KMOD_NUM), text("7"), key_up(SDL_SCANCODE_KP_7)},
       {{0x47, '7'}},
       0},
      {"keypad plus: key and text", {key_down(SDL_SCANCODE_KP_PLUS), text("+")}, {{0x4E, '+'}}, 0},
      {"Enter then a letter typed before Enter's release",
       {key_down(SDL_SCANCODE_RETURN), key_down(SDL_SCANCODE_B), text("b"),
        key_up(SDL_SCANCODE_RETURN)},
       {{0x1C, 0x0D}, {0x30, 'b'}},
       0},
      {"Alt+letter with text from the desktop",
       {key_down(SDL_SCANCODE_X, KMOD_LALT), text("x")},
       {{0x2D, 0}},
       0},
      {"AltGr types its character",
       {key_down(SDL_SCANCODE_V, KMOD_RALT), text("@"), key_up(SDL_SCANCODE_V)},
       {{0x03, '@'}},
       0},
      {"repeated cursor key",
       {key_down(SDL_SCANCODE_DOWN), key_down(SDL_SCANCODE_DOWN, 0, true)},
       {{0x50, 0}, {0x50, 0}},
       0},
      {"text of several characters", {text("\xC5\x91z")}, {{0, 0x93}, {0x2C, 'z'}}, 0},
      {"Alt+Enter is the window's",
       {key_down(SDL_SCANCODE_RETURN, KMOD_LALT), key_up(SDL_SCANCODE_RETURN)},
       {},
       1},
      {"F11 is the window's, once per press",
       {key_down(SDL_SCANCODE_F11), key_down(SDL_SCANCODE_F11, 0, true), key_up(SDL_SCANCODE_F11)},
       {},
       1},
  };
  for (const SequenceCase& c : cases) {
    // A new object for each case, because the handling of a text event depends on the key events
    // before it and must not be affected by the previous sequence.
    host::KeyInput input;
    std::vector<PcKey> got;
    int toggles = 0;
    for (const SDL_Event& e : c.events) {
      auto r = input.on_event(e);
      // One event can give several keys, as the two-character text does, or none, so the results
      // are appended instead of being paired with events.
      got.insert(got.end(), r.keys.begin(), r.keys.end());
      toggles += r.action == host::WindowAction::ToggleFullscreen ? 1 : 0;
    }
    EXPECT_EQ(got, c.want) << c.what;
    EXPECT_EQ(toggles, c.toggles) << c.what;
  }
}

}  // namespace
