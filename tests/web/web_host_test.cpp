// SPDX-License-Identifier: MIT
// The web page host's own logic, natively: browser keys as BIOS keys, card
// samples as Web Audio frames, the files kept in the browser, the canvas frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "host/web/audio_frames.h"
#include "host/web/browser_keys.h"
#include "host/web/canvas_frame.h"
#include "host/web/kept_files.h"

namespace host::web {
namespace {

// Feeds the web host's functions hand-made input and compares what comes out exactly: key events
// with scan codes and characters, sample bytes with floats, file names and a real temporary folder
// with the reports on kept files, and an indexed picture with RGBA bytes. The key cases sit in one
// table, where an empty `want` says that the event gives no BIOS key. The tests of changed files
// and of the canvas frame are sequences: each call is judged against what the call before it left,
// so their steps cannot be reordered.
struct KeyCase {
  const char* name;
  BrowserKey event;
  std::optional<BiosKey> want;
};

// The flags run shift, ctrl, alt, so in the table `false, true` is Ctrl alone and `false, false,
// true` is Alt alone. Num Lock keeps the default of BrowserKey.
BrowserKey key(std::string_view code, std::string_view k, bool shift = false, bool ctrl = false,
               bool alt = false) {
  BrowserKey e;
  e.code = code;
  e.key = k;
  e.shift = shift;
  e.ctrl = ctrl;
  e.alt = alt;
  return e;
}

// Num Lock is passed openly because one code has two meanings: Numpad7 comes with the key text "7"
// or "Home".
BrowserKey numpad(std::string_view code, std::string_view k, bool num_lock, bool shift = false) {
  BrowserKey e = key(code, k, shift);
  e.num_lock = num_lock;
  return e;
}

// The typed character has to win over the two modifiers: the at-sign case wants '@', not a Ctrl or
// Alt code for the V key.
BrowserKey alt_graph(std::string_view code, std::string_view k) {
  BrowserKey e = key(code, k, false, true, true);  // Windows reports AltGr as Ctrl+Alt
  return e;
}

// In `want` the scan code comes first, then the character, 0 where the key has none. Function keys
// count up from a base for each modifier: F1 is 3Bh, so F10 is 3Bh + 9 = 44h; Shift starts at 54h,
// so F2 gives 55h; Alt starts at 68h, so F10 gives 71h. Ctrl with a letter keeps its low five
// bits: 'c' is 63h and gives 03h. Key text is UTF-8, so C5 91 is one character and becomes the
// single byte 93h.
const KeyCase kKeyCases[] = {
    {"enter", key("Enter", "Enter"), BiosKey{0x1C, 0x0D}},
    {"keypad enter", key("NumpadEnter", "Enter"), BiosKey{0x1C, 0x0D}},
    {"escape", key("Escape", "Escape"), BiosKey{0x01, 0x1B}},
    {"tab", key("Tab", "Tab"), BiosKey{0x0F, 0x09}},
    {"shift tab", key("Tab", "Tab", true), BiosKey{0x0F, 0x00}},
    {"arrow up", key("ArrowUp", "ArrowUp"), BiosKey{0x48, 0}},
    {"ctrl left", key("ArrowLeft", "ArrowLeft", false, true), BiosKey{0x73, 0}},
    {"page down", key("PageDown", "PageDown"), BiosKey{0x51, 0}},
    {"f1", key("F1", "F1"), BiosKey{0x3B, 0}},
    {"f10", key("F10", "F10"), BiosKey{0x44, 0}},
    {"shift f2", key("F2", "F2", true), BiosKey{0x55, 0}},
    {"alt f10", key("F10", "F10", false, false, true), BiosKey{0x71, 0}},
    {"f12", key("F12", "F12"), BiosKey{0x86, 0}},
    {"letter", key("KeyA", "a"), BiosKey{0x1E, 'a'}},
    {"capital", key("KeyA", "A", true), BiosKey{0x1E, 'A'}},
    {"space", key("Space", " "), BiosKey{0x39, ' '}},
    // The layout decides the character: a German keyboard's Z key types "z" at KeyY.
    {"layout letter", key("KeyY", "z"), BiosKey{0x2C, 'z'}},
    {"hungarian o double acute", key("BracketLeft", "\xC5\x91"), BiosKey{0x00, 0x93}},
    {"umlaut", key("Quote", "\xC3\xA4"), BiosKey{0x00, 0x84}},
    {"altgr at sign", alt_graph("KeyV", "@"), BiosKey{0x03, '@'}},
    {"ctrl letter", key("KeyC", "c", false, true), BiosKey{0x2E, 0x03}},
    {"alt letter", key("KeyX", "x", false, false, true), BiosKey{0x2D, 0}},
    {"alt digit 1", key("Digit1", "1", false, false, true), BiosKey{0x78, 0}},
    {"alt digit 0", key("Digit0", "0", false, false, true), BiosKey{0x81, 0}},
    {"keypad digit", numpad("Numpad7", "7", true), BiosKey{0x47, '7'}},
    {"keypad home", numpad("Numpad7", "Home", false), BiosKey{0x47, 0}},
    {"keypad shift inverts", numpad("Numpad8", "ArrowUp", true, true), BiosKey{0x48, 0}},
    {"keypad 5 without num lock", numpad("Numpad5", "Clear", false), std::nullopt},
    {"lone shift", key("ShiftLeft", "Shift", true), std::nullopt},
    {"dead key", key("Equal", "Dead"), std::nullopt},
    {"no code page 437 place", key("KeyE", "\xE2\x82\xAC"), std::nullopt},  // €
    {"two characters", key("KeyA", "ab"), std::nullopt},
    {"empty", key("", ""), std::nullopt},
};

TEST(BrowserKeys, MapsEventsToBiosKeys) {
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    const auto got = map_browser_key(c.event);
    // This ends the whole loop at the first event that wrongly gives or lacks a key, and it guards
    // the reads of `want` below. A wrong code is only noted, and the next case still runs.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(got->scan, c.want->scan);
      EXPECT_EQ(got->ch, c.want->ch);
    }
  }
}

// Owning a key and mapping it are separate questions: the table above gives F12 a BIOS key, yet
// the browser keeps it.
TEST(BrowserKeys, BrowserKeepsOnlyFullScreenAndDeveloperTools) {
  EXPECT_TRUE(browser_owns_key("F11"));
  EXPECT_TRUE(browser_owns_key("F12"));
  for (const char* code : {"Tab", "F1", "F5", "F10", "ArrowUp", "Backspace", "Escape"})
    EXPECT_FALSE(browser_owns_key(code)) << code;
}

TEST(AudioFrames, ConvertsEachFormatToStereo) {
  std::vector<float> out;
  // Eight-bit samples are unsigned with silence at 80h: FFh gives (255 - 128) / 128 = 127/128 and
  // 00h gives -1. Each mono sample goes to both sides, so three frames make six floats.
  const uint8_t mono8[] = {0x80, 0xFF, 0x00};
  EXPECT_EQ(append_stereo_frames({22050, 1, 8}, mono8, sizeof mono8, out), 3u);
  ASSERT_EQ(out.size(), 6u);
  EXPECT_FLOAT_EQ(out[0], 0.0f);
  EXPECT_FLOAT_EQ(out[1], 0.0f);
  EXPECT_FLOAT_EQ(out[2], 127.0f / 128.0f);
  EXPECT_FLOAT_EQ(out[3], out[2]);
  EXPECT_FLOAT_EQ(out[4], -1.0f);

  // The function appends, so the old frames must go before out[0] can be the new left sample.
  out.clear();
  // Left -32768, right 16384; then half a frame that is left out.
  const uint8_t stereo16[] = {0x00, 0x80, 0x00, 0x40, 0x12};
  // Samples are little-endian: 00 80 is 8000h, or -32768, and becomes -1; 00 40 is 4000h, or
  // 16384, and becomes 0.5. A frame takes four bytes, so five bytes hold one.
  EXPECT_EQ(append_stereo_frames({44100, 2, 16}, stereo16, sizeof stereo16, out), 1u);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_FLOAT_EQ(out[0], -1.0f);
  EXPECT_FLOAT_EQ(out[1], 0.5f);
}

TEST(AudioFrames, UnknownFormatsGiveNothing) {
  std::vector<float> out;
  const uint8_t data[8] = {};
  EXPECT_EQ(append_stereo_frames({22050, 1, 12}, data, sizeof data, out), 0u);
  EXPECT_EQ(append_stereo_frames({22050, 6, 16}, data, sizeof data, out), 0u);
  // With no channels a frame would have no length, so no count could be worked out from the size.
  EXPECT_EQ(append_stereo_frames({22050, 0, 8}, data, sizeof data, out), 0u);
  EXPECT_EQ(append_stereo_frames({22050, 2, 16}, nullptr, 8, out), 0u);
  EXPECT_TRUE(out.empty());
}

TEST(KeptFiles, KeepsTheConfigurationAndTheExports) {
  // Letter case does not matter, but the whole name does: MP64CIKK needs a numbered extension, and
  // .BAK after a kept name makes it another file.
  for (const char* name : {"MP#64.CFG", "mp#64.cfg", "MP64CIKK.007", "MPPIC123.PCX"})
    EXPECT_TRUE(is_kept_file(name)) << name;
  for (const char* name : {"MP#64.EXE", "MP#64_1.S3M", "MP64CIKK.TXT", "MP#64.CFG.BAK", ""})
    EXPECT_FALSE(is_kept_file(name)) << name;
}

TEST(KeptFiles, ReportsEachChangeOnce) {
  namespace fs = std::filesystem;
  const fs::path dir =
      fs::temp_directory_path() /
      ("web_host_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  // The seed may be the same in two runs, so a folder left by an earlier one is cleared; its files
  // would otherwise turn up in the reports.
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::string& bytes) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before changed() looks.
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  write("MP#64.CFG", "12345");
  write("MP#64.EXE", "not kept");
  KeptFiles kept(dir.string());
  // A file that was there before KeptFiles was made still counts as a change on the first call.
  EXPECT_EQ(kept.changed(), std::vector<std::string>{"MP#64.CFG"});
  EXPECT_TRUE(kept.changed().empty());
  write("MPPIC001.PCX", "picture");
  EXPECT_EQ(kept.changed(), std::vector<std::string>{"MPPIC001.PCX"});
  write("MP#64.CFG", "123456");  // another size
  EXPECT_EQ(kept.changed(), std::vector<std::string>{"MP#64.CFG"});
  fs::remove_all(dir);
  EXPECT_TRUE(kept.changed().empty());  // a folder that is gone gives nothing
}

TEST(CanvasFrame, RedrawsOnlyWhatChanged) {
  pc::video::Picture p;
  p.width = 2;
  p.height = 1;
  p.indexed = true;
  p.pixels = {0, 1};
  // The palette has three bytes a colour, so index 3 is the red of colour 1 and index 4, set
  // later, is its green.
  p.palette[3] = 0xFF;  // colour 1 is red
  CanvasFrame f;
  ASSERT_TRUE(update_canvas_frame(p, f));
  EXPECT_EQ(f.rgba, (std::vector<uint8_t>{0, 0, 0, 0xFF, 0xFF, 0, 0, 0xFF}));
  EXPECT_FALSE(update_canvas_frame(p, f));
  p.palette[4] = 0x80;
  EXPECT_TRUE(update_canvas_frame(p, f));
  // Four bytes a pixel put the second pixel's green at 4 + 1 = 5.
  EXPECT_EQ(f.rgba[5], 0x80);
  // Pixels missing from a picture show black, never what lies beyond them.
  p.pixels.clear();
  EXPECT_TRUE(update_canvas_frame(p, f));
  EXPECT_EQ(f.rgba, (std::vector<uint8_t>{0, 0, 0, 0xFF, 0, 0, 0, 0xFF}));
}

}  // namespace
}  // namespace host::web
