// SPDX-License-Identifier: MIT
#include "reader/highlight.h"

#include "base/program.h"
#include "display/palette.h"
#include "display/pointer.h"
#include "display/screen_store.h"
#include "reader/contents.h"

namespace reader {

namespace {
// Moves the contents bar and the music chooser's list bar. The contents bar may first need another
// page, so highlight_entry decides contents_page here and not the reverse. The list bar follows
// the mouse, judged against the position stored by the previous pass.
constexpr uint16_t kEntriesPerPage = 40;
}  // namespace

void draw_contents_bar(Program& p) {
  ReaderState& r = p.reader;
  const uint16_t page = r.highlight_entry / kEntriesPerPage;
  // contents_page counts in fours: entry 47 is on page 1 and needs the value 4.
  if (4u * page != r.contents_page) {
    r.contents_page = uint8_t(4 * page);
    display::restore_upper_screen(p);
    draw_contents_page(p);
    display::save_pointer_background(p);
    update_page_buttons(p);
    if (entry_kind(p, r.highlight_entry) == 0) {
      // A heading: the page's first selectable entry takes the bar.
      const uint32_t first = uint32_t(page) * kEntriesPerPage;
      // If entry 40 is a heading, 41 to 79 are tried in turn; with no selectable entry the
      // highlight stays.
      for (uint32_t e = first; e < first + kEntriesPerPage; ++e) {
        if (entry_kind(p, e) != 0) {
          r.highlight_entry = uint16_t(e);
          break;
        }
      }
    }
  }
  display::place_contents_bar(p);
}

MouseReading track_list_bar(Program& p, uint8_t& chooser_row,
                            const std::array<uint8_t, display::kListRows>& row_flags) {
  const MouseReading now = read_mouse(p);
  ReaderState& r = p.reader;
  const bool moved = now.x != r.last_mouse_x || now.y != r.last_mouse_y;
  // A resting mouse must not undo a move made by key. The y limits keep the row within 0 to 19.
  if (moved && now.y > 100 && now.y < 400 && now.x > 170 && now.x < 470) {
    const uint8_t row = uint8_t((now.y - 100) / 15);
    if (row != chooser_row && row_flags[row] != 0) {
      display::hide_pointer(p);
      display::remove_list_bar(p, chooser_row);
      chooser_row = row;
      display::draw_list_bar(p, chooser_row);
      display::save_pointer_background(p);
      display::hide_pointer(p);
    }
  }
  display::draw_pointer(p, now.x, now.y);
  display::wait_retrace(p);
  r.last_mouse_x = now.x;
  r.last_mouse_y = now.y;
  return now;
}

}  // namespace reader
