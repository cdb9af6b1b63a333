// SPDX-License-Identifier: MIT
// The BIOS's text output: write string in mode 12h draws ROM font glyphs in
// the colour asked, teletype in text mode fills and scrolls the screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pc/video/picture.h"
#include "pc/video/rom_font.h"
#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;

// Each test builds its own machine, sets a mode, prints through int 10h and reads back the
// picture, the text cells or the cursor. The write-string tests share this helper: it puts the
// text in the machine's memory at 1000:0200, where ES:BP points, and calls with AL = 1, so the
// cursor follows the text. The teletype tests send one character per call.
void write_text_at(pc::Machine& m, uint8_t row, uint8_t col, uint8_t colour,
                   const std::string& text) {
  m.mem.write({0x1000, 0x0200}, text.data(), text.size());
  pc::Regs r;
  r.ax = 0x1301;
  r.bx = colour;
  r.cx = uint16_t(text.size());
  r.dx = uint16_t(row << 8 | col);
  r.es = 0x1000;
  r.bp = 0x0200;
  m.intr(0x10, r);
}

TEST(PcVideoWriteString, GlyphsAppearInMode12h) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0012);
  // The hex escape ends at l, which is no hex digit; a letter from a to f there would join it.
  const std::string text = "Tal\xA0ltam";  // code page 437: á is A0h
  m.trace.capture(true);
  write_text_at(m, 8, 4, 5, text);
  ASSERT_EQ(m.trace.lines().size(), 1u);
  EXPECT_EQ(m.trace.lines()[0], "int 10 ax=1301 bx=0005 cx=0008 dx=0804 \"Tal\\xa0ltam\"");
  const auto pic = pc::video::render_picture(*pc.vga);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = pc::video::glyph_8x16(uint8_t(text[i]));
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool on = (glyph[y] << x) & 0x80;
        const size_t at = size_t((8 * 16 + y) * 640 + (4 + int(i)) * 8 + x);
        ASSERT_EQ(pic.pixels[at], on ? 5 : 0) << "char " << i << " x " << x << " y " << y;
      }
  }
  EXPECT_EQ(pc.bios->cursor_row(), 8);
  EXPECT_EQ(pc.bios->cursor_col(), 4 + text.size()) << "the cursor moves behind the text";
}

TEST(PcVideoWriteString, WrapsAtTheRightEdge) {
  auto pc = make_video_pc(1);
  int10(*pc.m, 0x0012);
  // A and B fill columns 78 and 79, so C lands in column 0 of row 3.
  write_text_at(*pc.m, 2, 78, 1, "ABC");
  EXPECT_EQ(pc.bios->cursor_row(), 3);
  EXPECT_EQ(pc.bios->cursor_col(), 1);
}

TEST(PcVideoTeletype, TextModeWritesCellsAndScrolls) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0003);
  int10(m, 0x0200, 0, 0, 0x1800);  // row 24, column 0
  for (char c : std::string("hi\r\nX")) int10(m, uint16_t(0x0E00 | uint8_t(c)), 0x0007);
  auto& vram = pc.vga->vram();
  EXPECT_EQ(vram[(23 * 80) * 2], 'h') << "line 24 moved up one row";
  EXPECT_EQ(vram[(24 * 80) * 2], 'X');
  // The i stood in this cell before the line feed, so the scroll has to blank the new bottom row.
  EXPECT_EQ(vram[(24 * 80 + 1) * 2], ' ');
  EXPECT_EQ(pc.bios->cursor_row(), 24);
  EXPECT_EQ(pc.bios->cursor_col(), 1);
  EXPECT_EQ(m.mem.r8({0xB800, uint16_t(24 * 160)}), 'X') << "the same cell through B800h";
}

TEST(PcVideoTeletype, GraphicsModeDrawsAtTheCursor) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0012);
  int10(m, 0x0E41, 0x000F);  // "A" in white
  const auto pic = pc::video::render_picture(*pc.vga);
  const uint8_t* glyph = pc::video::glyph_8x16('A');
  int lit = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool on = (glyph[y] << x) & 0x80;
      lit += on;
      // The picture holds colours after the attribute lookup, hence attr(15) and not 15.
      EXPECT_EQ(pic.pixels[size_t(y * 640 + x)], on ? pc.vga->attr(15) : 0);
    }
  // An empty glyph on an empty screen would pass the loop above.
  EXPECT_GT(lit, 10);
  EXPECT_EQ(pc.bios->cursor_col(), 1);
}

}  // namespace
