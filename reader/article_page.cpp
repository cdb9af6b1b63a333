// SPDX-License-Identifier: MIT
#include "reader/article_page.h"

#include "base/dos_calls.h"
#include "reader/contents.h"
#include "reader/glyphs.h"

namespace reader {

// Draws an article page: title, page number, then the text from that page's start offset. The
// title is taken from the contents line numbered highlight_entry, found by counting line feeds.
// article_page holds twice the page index, so it is halved before use.
void draw_article_title(Program& p) {
  const auto& t = p.issue.contents_text;
  size_t at = 0;
  for (uint32_t lf = 0; lf < p.reader.highlight_entry && at < t.size(); ++at)
    if (t[at] == 0x0A) ++lf;
  uint16_t x = 125;
  for (size_t i = 0; i < 31 && at + i < t.size(); ++i, x = uint16_t(x + 9))
    draw_glyph(p, t[at + i], p.reader.text_colour, x, 62);
}

void draw_article_page_number(Program& p) {
  draw_page_numbers(p, uint8_t(p.reader.article_page / 2), uint8_t(p.reader.last_article_page / 2));
}

void draw_article_page(Program& p) {
  draw_article_title(p);
  draw_article_page_number(p);
  const auto& a = p.archive;
  size_t page = p.reader.article_page / 2;
  // A page with no recorded start falls back to offset 0.
  size_t start = page < a.page_starts.size() ? a.page_starts[page] : 0;
  size_t size = a.text_buffer.size();
  if (start < size) draw_text_block(p, a.text_buffer.data() + start, size - start, 10, 100);
  frame::dos::flush_keyboard(p.m);
}

}  // namespace reader
