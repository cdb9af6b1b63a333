// SPDX-License-Identifier: MIT
// The BIOS's text output: cursor, teletype (AH=0Eh) and write string
// (AH=13h), in text mode into the cells at B800h, in graphics modes as 8 x 16
// glyphs of the ROM font drawn straight into video memory.
#include <cstring>

#include "pc/layout.h"
#include "pc/video/rom_font.h"
#include "pc/video/video_bios.h"

namespace pc::video {

using namespace layout;

namespace {
constexpr uint16_t kBdaCursor = 0x50;
constexpr int kCell = 16;  // glyph height in graphics modes
}  // namespace

uint8_t VideoBios::cursor_row() const {
  return m_.mem.r8({kBdaSeg, kBdaCursor + 1});
}
uint8_t VideoBios::cursor_col() const {
  return m_.mem.r8({kBdaSeg, kBdaCursor});
}
void VideoBios::set_cursor(uint8_t row, uint8_t col) {
  m_.mem.w8({kBdaSeg, kBdaCursor}, col);
  m_.mem.w8({kBdaSeg, kBdaCursor + 1}, row);
}

int VideoBios::text_cols() const {
  const VideoMode& mode = vga_.mode();
  return mode.kind == ModeKind::Text ? mode.width : mode.width / 8;
}
int VideoBios::text_rows() const {
  const VideoMode& mode = vga_.mode();
  return mode.kind == ModeKind::Text ? mode.height : mode.height / kCell;
}

// Draws one character cell. Text mode keeps the cell's attribute unless told
// to set it; graphics modes draw the glyph in the colour on colour 0, and in
// the 16-colour mode colour bit 7 XORs the glyph onto the screen instead.
void VideoBios::put_char(int row, int col, uint8_t ch, uint8_t colour, bool set_attribute) {
  if (row < 0 || col < 0 || row >= text_rows() || col >= text_cols()) return;
  auto& vram = vga_.vram();
  const VideoMode& mode = vga_.mode();
  const uint8_t* glyph = glyph_8x16(ch);
  switch (mode.kind) {
    case ModeKind::Text: {
      const size_t at = size_t(row * mode.width + col) * 2;
      vram[at] = ch;
      if (set_attribute) vram[at + 1] = colour;
      return;
    }
    case ModeKind::Planar16: {
      const int stride = mode.width / 8;
      for (int y = 0; y < kCell; ++y) {
        const size_t offset = size_t((row * kCell + y) * stride + col);
        for (int p = 0; p < 4; ++p) {
          const uint8_t bits = (colour >> p) & 1 ? glyph[y] : 0;
          uint8_t& cell = vram[offset * 4 + size_t(p)];
          cell = (colour & 0x80) ? uint8_t(cell ^ bits) : bits;
        }
      }
      return;
    }
    case ModeKind::Packed256: {
      for (int y = 0; y < kCell; ++y) {
        const size_t line = size_t(row * kCell + y) * size_t(mode.width) + size_t(col) * 8;
        for (int x = 0; x < 8; ++x) vram[line + size_t(x)] = (glyph[y] << x) & 0x80 ? colour : 0;
      }
      return;
    }
  }
}

void VideoBios::scroll_up() {
  auto& vram = vga_.vram();
  const VideoMode& mode = vga_.mode();
  switch (mode.kind) {
    case ModeKind::Text: {
      const size_t row = size_t(mode.width) * 2, screen = row * size_t(mode.height);
      std::memmove(vram.data(), vram.data() + row, screen - row);
      for (size_t i = screen - row; i < screen; i += 2) {
        vram[i] = 0x20;
        vram[i + 1] = 0x07;
      }
      return;
    }
    case ModeKind::Planar16: {  // four planes interleaved: move whole dwords
      const size_t band = size_t(mode.width / 8) * kCell * 4;
      const size_t screen = size_t(mode.width / 8) * size_t(mode.height) * 4;
      std::memmove(vram.data(), vram.data() + band, screen - band);
      std::memset(vram.data() + screen - band, 0, band);
      return;
    }
    case ModeKind::Packed256: {
      const size_t band = size_t(mode.width) * kCell;
      const size_t screen = size_t(mode.width) * size_t(mode.height);
      std::memmove(vram.data(), vram.data() + band, screen - band);
      std::memset(vram.data() + screen - band, 0, band);
      return;
    }
  }
}

void VideoBios::advance_line(int& row, int& col) {
  col = 0;
  if (++row >= text_rows()) {
    scroll_up();
    row = text_rows() - 1;
  }
}

void VideoBios::teletype(uint8_t ch, uint8_t colour) {
  int row = cursor_row(), col = cursor_col();
  switch (ch) {
    case 0x07: return;  // bell
    case 0x08:
      if (col > 0) --col;
      break;
    case 0x0A:
      if (++row >= text_rows()) {
        scroll_up();
        row = text_rows() - 1;
      }
      break;
    case 0x0D: col = 0; break;
    default:
      put_char(row, col, ch, colour, false);
      if (++col >= text_cols()) advance_line(row, col);
      break;
  }
  set_cursor(uint8_t(row), uint8_t(col));
}

// AH=13h: AL bit 0 moves the cursor behind the text, bit 1 means the string
// holds character and attribute pairs. BL colour, CX length, DH row, DL
// column, ES:BP the string.
void VideoBios::write_string(Regs& r) {
  const uint8_t saved_row = cursor_row(), saved_col = cursor_col();
  const bool pairs = (r.al() & 2) != 0;
  int row = r.dh(), col = r.dl();
  uint16_t at = r.bp;
  for (uint16_t i = 0; i < r.cx; ++i) {
    const uint8_t ch = m_.mem.r8({r.es, at++});
    const uint8_t colour = pairs ? m_.mem.r8({r.es, at++}) : r.bl();
    switch (ch) {
      case 0x07:
      case 0x08:
      case 0x0A:
      case 0x0D:
        set_cursor(uint8_t(row), uint8_t(col));
        teletype(ch, colour);
        row = cursor_row();
        col = cursor_col();
        break;
      default:
        put_char(row, col, ch, colour, true);
        if (++col >= text_cols()) advance_line(row, col);
        break;
    }
  }
  if (r.al() & 1) {
    set_cursor(uint8_t(row), uint8_t(col));
  } else {
    set_cursor(saved_row, saved_col);
  }
}

}  // namespace pc::video
