// SPDX-License-Identifier: MIT
#include "reader/main_menu.h"

#include "display/buttons.h"
#include "display/palette.h"
#include "display/screen_store.h"
#include "display/video_mode.h"
#include "reader/button_hits.h"
#include "reader/contents.h"
#include "reader/drawing.h"
#include "reader/highlight.h"
#include "reader/input.h"
#include "reader/page_turns.h"
#include "reader/quit.h"
#include "reader/side_screens.h"
#include "reader/viewer.h"

namespace reader {

namespace {

// Runs the contents page as an endless loop: each pass handles a waiting key, polls the mouse and
// gives a pressed button to dispatch_click. A click falls in the list area, with a page-turning
// zone at each side, or on one of the screen's buttons. contents_page moves in steps of 4, and a
// right click goes straight to the first or last page. The loop ends only by an exception, such as
// the one quit throws.
void previous_page(Program& p, uint16_t buttons) {
  if (p.reader.contents_page == 0) return;
  turn_contents_by_button(p, buttons == kRightClick ? 0 : uint8_t(p.reader.contents_page - 4));
}

void next_page(Program& p, uint16_t buttons) {
  if (p.reader.contents_page >= p.reader.last_contents_page) return;
  turn_contents_by_button(p, buttons == kRightClick ? p.reader.last_contents_page
                                                    : uint8_t(p.reader.contents_page + 4));
}

// The highlight moves first, because open_highlighted_entry takes its entry from highlight_entry.
void open_entry(Program& p, uint16_t e) {
  move_highlight(p, e);
  open_highlighted_entry(p);
}

void dispatch_click(Program& p, const MouseReading& m) {
  const uint16_t x = m.x, y = m.y;
  if (y > 100 && y <= 400) {
    if (x <= 10) return previous_page(p, m.buttons);
    if (x >= 620) return next_page(p, m.buttons);
    // With contents_page 4, a click at x 400, y 200 gives 40 + 6 + 20 = entry 66.
    uint32_t e =
        uint32_t(p.reader.contents_page / 4) * 40 + uint32_t(y - 100) / 16 + (x > 330 ? 20 : 0);
    // Headings and other unselectable lines ignore the click.
    if (entry_kind(p, e) == 0) return;
    return open_entry(p, uint16_t(e));
  }
  auto button = button_at(x, y);
  if (!button) return;
  switch (*button) {
    case display::kColorButton:
      press_animation(p, *button);
      cycle_text_colour(p);
      // Text already on the screen keeps its old colour, so the whole page is drawn again, and the
      // bar after it.
      drawing(p, [&] {
        display::restore_upper_screen(p);
        draw_contents_page(p);
        draw_contents_bar(p);
      });
      return;
    case display::kPrevButton:
      display::draw_button(p, *button, display::Look::kPressed);
      if (p.reader.contents_page != 0) previous_page(p, m.buttons);
      return;
    case display::kNextButton:
      display::draw_button(p, *button, display::Look::kPressed);
      if (p.reader.contents_page < p.reader.last_contents_page) next_page(p, m.buttons);
      return;
    case display::kBackButton: press_animation(p, *button); return;
    case display::kMusicButton:
      press_animation(p, *button);
      music_chooser(p);
      return;
    case display::kSaveButton:
      press_animation(p, *button);
      // The bar leaves its present entry here, since export_chooser begins by lighting the first
      // one.
      drawing(p, [&] { display::remove_contents_bar(p); });
      export_chooser(p);
      return;
    // quit throws, so control does not come back to the loop.
    case display::kDosButton: press_animation(p, *button); quit(p);
  }
}

}  // namespace

void press_animation(Program& p, display::ButtonId button) {
  display::draw_button(p, button, display::Look::kPressed);
  display::draw_button(p, button, display::Look::kRaised);
}

void main_menu_loop(Program& p) {
  // The column table and page are prepared before screen_on, so the contents appear complete.
  build_column_starts(p);
  p.reader.contents_page = 0;
  update_page_buttons(p);
  draw_contents_page(p);
  highlight_first_entry(p);
  display::screen_on(p);
  for (;;) {
    handle_contents_key(p);
    MouseReading m = poll_mouse_hover(p);
    if (m.buttons == 0) continue;
    dispatch_click(p, m);
  }
}

}  // namespace reader
