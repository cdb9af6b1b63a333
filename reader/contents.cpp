// SPDX-License-Identifier: MIT
#include "reader/contents.h"

#include "display/buttons.h"
#include "reader/glyphs.h"
#include "reader/highlight.h"
#include "reader/texts.h"

namespace reader {

namespace {

// Splits the contents text into 20-line columns and draws them two to a page, with header, page
// buttons and highlight. The functions share p.reader: build_column_starts must run first, because
// drawing and the buttons rely on its column offsets and last page. contents_page moves in units
// of four per page, so dividing by 4 gives the page and by 2 its left column.
constexpr uint8_t kColourCycle[5] = {0, 4, 104, 138, 75};  // by colour_index 1 to 4
constexpr uint16_t kLeftColumnX = 20;
constexpr uint16_t kRightColumnX = 330;
constexpr uint16_t kTopY = 100;

const std::vector<uint8_t>& contents(const Program& p) {
  return p.issue.contents_text;
}

// Reading past the end yields 0, the same value that ends the text, so draw_column needs one test
// for both.
uint8_t contents_byte(const Program& p, size_t i) {
  const auto& t = contents(p);
  return i < t.size() ? t[i] : 0;
}

// Draws 20 lines of the contents from offset `at`; returns the offset after them.
size_t draw_column(Program& p, size_t at, uint16_t column_x) {
  uint16_t x = column_x;
  uint16_t y = kTopY;
  int lines = 0;
  bool heading = false;
  const auto& t = contents(p);
  while (lines < 20) {
    uint8_t c = contents_byte(p, at);
    if (c == 0) break;
    ++at;
    // The marker itself is not drawn; it switches to the heading colour until the line ends.
    if (c == 0xAB) {
      heading = true;
    } else if (c == 0xFD) {
      size_t next = at;
      if (const data::CelEntry* cel = find_cel(p, t.data(), t.size(), at, next))
        draw_cel(p, *cel, x, y);
      at = next;
    } else if (c == 0x0D) {
      ++at;  // the LF
      ++lines;
      y = uint16_t(y + 16);
      x = column_x;
      heading = false;
    } else {
      uint8_t colour = heading ? kHeadingColour : p.reader.text_colour;  // read afresh
      // The shadow goes first so that the glyph lies on top of it.
      draw_glyph(p, c, display::kShadowColour, uint16_t(x + 2), uint16_t(y + 2));
      draw_glyph(p, c, colour, x, y);
      x = uint16_t(x + 9);
    }
  }
  // The right column carries on from this offset.
  return at;
}

// Keeps the last two digits only: 7 gives 07, 107 also gives 07.
void draw_two_digits(Program& p, uint8_t value, uint16_t x) {
  draw_glyph(p, uint8_t('0' + value / 10 % 10), p.reader.text_colour, x, 62);
  draw_glyph(p, uint8_t('0' + value % 10), p.reader.text_colour, uint16_t(x + 8), 62);
}

}  // namespace

uint8_t entry_kind(const Program& p, uint32_t e) {
  return e < p.issue.entry_kinds.size() ? p.issue.entry_kinds[e] : 0;
}

// Records the offset just after every twentieth line; k counts complete columns.
void build_column_starts(Program& p) {
  auto& starts = p.reader.column_starts;
  starts.fill(0);
  int lines = 0;
  size_t k = 0;
  const auto& t = contents(p);
  for (size_t i = 0; i < t.size() && t[i] != 0; ++i) {
    if (t[i] != 0x0D) continue;
    ++i;  // skip the LF
    if (++lines == 20) {
      lines = 0;
      // Room for 100 columns; the packer allows at most 99 complete ones.
      if (k + 1 < starts.size()) starts[++k] = uint16_t(i + 1);
    }
  }
  // Six complete columns make three pages: 2 * 6 - 4 = 8, so contents_page runs 0, 4, 8. Unless
  // the switch holds the unlock value, the last page is held back and the limit drops to 4.
  int last = int(2 * k) - 4;
  if (p.frame.hidden_page_switch != frame::kHiddenPageUnlock) last -= 4;
  p.reader.last_contents_page = uint8_t(last < 0 ? 0 : last);
}

void draw_page_numbers(Program& p, uint8_t n, uint8_t last) {
  draw_two_digits(p, uint8_t(n + 1), 480);
  draw_glyph(p, '/', p.reader.text_colour, 496, 62);
  draw_two_digits(p, uint8_t(last + 1), 504);
}

void draw_contents_header(Program& p) {
  uint16_t x = 260;
  for (const char* s = texts::kContentsTitle; *s; ++s, x = uint16_t(x + 8))
    draw_glyph(p, uint8_t(*s), p.reader.text_colour, x, 62);
  draw_page_numbers(p, uint8_t(p.reader.contents_page / 4),
                    uint8_t(p.reader.last_contents_page / 4));
}

void draw_contents_page(Program& p) {
  // The third page has contents_page 8 and starts at column 4.
  draw_contents_header(p);
  size_t column = p.reader.contents_page / 2;
  size_t at = column < p.reader.column_starts.size() ? p.reader.column_starts[column] : 0;
  at = draw_column(p, at, kLeftColumnX);
  draw_column(p, at, kRightColumnX);
}

void update_page_buttons(Program& p) {
  display::draw_page_button_look(p, display::kNextButton,
                                 p.reader.contents_page < p.reader.last_contents_page
                                     ? display::Look::kRaised
                                     : display::Look::kPressed);
  display::draw_page_button_look(
      p, display::kPrevButton,
      p.reader.contents_page != 0 ? display::Look::kRaised : display::Look::kPressed);
}

void highlight_first_entry(Program& p) {
  // A page covers 40 entries, so contents_page 4 starts at entry 40. Kind 0 lines are skipped.
  uint32_t e = uint32_t(p.reader.contents_page / 4) * 40;
  // The packer guarantees a selectable entry on every page; the bound keeps a
  // hand-made table from running off its end.
  while (e < p.issue.entry_kinds.size() && entry_kind(p, e) == 0) ++e;
  // With nothing selectable up to the table's end, the page's first line is used.
  if (e >= p.issue.entry_kinds.size()) e = uint32_t(p.reader.contents_page / 4) * 40;
  p.reader.highlight_entry = uint16_t(e);
  draw_contents_bar(p);
}

// Index 4 wraps to 0 and is then incremented, so the cycle runs 1, 2, 3, 4, 1 and never picks
// element 0.
void cycle_text_colour(Program& p) {
  if (p.reader.colour_index == 4) p.reader.colour_index = 0;
  ++p.reader.colour_index;
  p.reader.text_colour = kColourCycle[p.reader.colour_index];
}

}  // namespace reader
