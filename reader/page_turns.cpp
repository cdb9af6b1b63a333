// SPDX-License-Identifier: MIT
#include "reader/page_turns.h"

#include "base/program.h"
#include "display/highlight_bars.h"
#include "display/screen_store.h"
#include "reader/article_page.h"
#include "reader/contents.h"
#include "reader/drawing.h"
#include "reader/viewer.h"

namespace reader {

// Turns contents and article pages by storing the new number and then redrawing in the order each
// caller needs. The number is stored before the first drawing step, and it is a multiple of the
// page index: 4 for contents, 2 for articles. No function here checks its range, so callers must
// pass an existing page.
void turn_contents_by_key(Program& p, uint8_t page) {
  p.reader.contents_page = page;
  drawing(p, [&] {
    display::remove_contents_bar(p);
    display::restore_upper_screen(p);
    draw_contents_page(p);
    highlight_first_entry(p);
  });
  update_page_buttons(p);
}

void turn_contents_by_button(Program& p, uint8_t page) {
  p.reader.contents_page = page;
  drawing(p, [&] { display::restore_upper_screen(p); });
  // Runs between the brackets, when the pointer's background has already been taken afresh from
  // the cleared screen.
  update_page_buttons(p);
  drawing(p, [&] {
    draw_contents_page(p);
    highlight_first_entry(p);
  });
}

void turn_contents_in_export_chooser(Program& p, uint8_t page) {
  p.reader.contents_page = page;
  update_page_buttons(p);
  drawing(p, [&] {
    display::restore_upper_screen(p);
    draw_contents_page(p);
    highlight_first_entry(p);
  });
}

// Leaves article_page as it is, so it serves both a turn and a plain refresh.
void redraw_article_page(Program& p) {
  drawing(p, [&] {
    display::restore_upper_screen(p);
    draw_article_page(p);
  });
}

void turn_article_page(Program& p, uint8_t page) {
  p.reader.article_page = page;
  update_article_page_buttons(p);
  redraw_article_page(p);
}

void turn_article_page_by_zone(Program& p, uint8_t page) {
  p.reader.article_page = page;
  drawing(p, [&] { display::restore_upper_screen(p); });
  update_article_page_buttons(p);
  drawing(p, [&] { draw_article_page(p); });
}

}  // namespace reader
