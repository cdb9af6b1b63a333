// SPDX-License-Identifier: MIT
#include "reader/glyphs.h"

#include <cstring>

#include "archive/stream.h"
#include "archive/video_sinks.h"
#include "display/banks.h"

namespace reader {

namespace {
// Puts text and portraits on a 640-pixel-wide screen through a 64 KB window, changing banks as the
// address crosses a 64 KB boundary. draw_text_block walks the bytes, obeys the control codes
// itself and hands other codes to draw_glyph. An FDh reference goes through find_cel, and draw_cel
// runs only when an entry was found.
constexpr uint8_t kEmphasisColour = 83;
constexpr uint16_t kWindowSeg = 0xA000;
}  // namespace

// The linear address splits into a bank and a window offset: x 250, y 102 gives 65530, so bank 0,
// and the seventh pixel already lies in bank 1.
void draw_glyph(Program& p, uint8_t code, uint8_t colour, uint16_t x, uint16_t y) {
  uint32_t linear = uint32_t(y) * 640 + x;
  uint8_t bank = uint8_t(linear >> 16);
  uint16_t off = uint16_t(linear);
  display::set_bank(p, bank);
  const uint8_t* rows = &p.issue.glyph_font[size_t(code) * 16];
  for (int r = 0; r < 16; ++r) {
    uint8_t bits = rows[r];
    for (int b = 7; b >= 0; --b) {
      // Clear bits write nothing, so the background stays visible between the strokes.
      if (bits & (1 << b)) p.m.mem.w8({kWindowSeg, off}, colour);
      if (++off == 0) display::next_bank(p, bank);
    }
    uint16_t before = off;
    off = uint16_t(off + 640 - 8);
    // A sum smaller than before means the step to the next row wrapped past 64 KB.
    if (off < before) display::next_bank(p, bank);
  }
}

void draw_text_block(Program& p, const uint8_t* text, size_t size, uint16_t x, uint16_t y) {
  uint8_t colour = p.reader.text_colour;
  const uint16_t margin = x;
  int lines = 0;
  for (size_t i = 0; i < size;) {
    uint8_t c = text[i++];
    switch (c) {
      case 0x1A:
      case 0x00: return;
      case 0x0A: break;
      case 0xFD: {
        size_t next = i;
        if (const data::CelEntry* cel = find_cel(p, text, size, i, next)) draw_cel(p, *cel, x, y);
        i = next;
        break;
      }
      case 0xAB: colour = kHeadingColour; break;
      case 0xAC: colour = p.reader.text_colour; break;
      case 0xAD: colour = kEmphasisColour; break;
      case 0x0D:
        // The 20th CR ends the block; LF moves nothing.
        if (++lines == 20) return;
        y = uint16_t(y + 15);
        x = margin;
        break;
      default: draw_glyph(p, c, colour, x, y); x = uint16_t(x + 8);
    }
  }
}

const data::CelEntry* find_cel(const Program& p, const uint8_t* text, size_t size, size_t pos,
                               size_t& next) {
  char key[12];
  std::memcpy(key, "        .CEL", 12);  // CelNameKey
  size_t n = 0;
  while (pos + n < size && text[pos + n] != '.' && text[pos + n] != 0) {
    if (n < 8) key[n] = char(text[pos + n]);
    ++n;
  }
  // Skips the dot and three extension characters, even when no entry is found: ANNA.CEL advances 8
  // bytes. The clamp keeps a cut-off reference inside the text.
  next = pos + n + 4;
  if (next > size) next = size;
  // A name longer than the key's eight bytes names no portrait (the key holds
  // no more, and a cut name must not match another portrait).
  if (n > 8) return nullptr;
  // Names match byte for byte: upper and lower case differ.
  for (const data::CelEntry& e : p.issue.cel_directory)
    if (std::memcmp(e.name.data(), key, 12) == 0) return &e;
  return nullptr;  // a reference the directory lacks draws nothing
}

void draw_cel(Program& p, const data::CelEntry& entry, uint16_t x, uint16_t y) {
  display::CelSinkState& cel = p.display.cel;
  // Cleared first, so that nothing of an earlier portrait's state carries over.
  cel = {};
  cel.cel_x = x;
  cel.cel_y = y;
  archive::read_cel_stream(p, entry, archive::kCelSink);
}

}  // namespace reader
