// SPDX-License-Identifier: MIT
#include "reader/input.h"

#include "base/dos_calls.h"
#include "display/palette.h"
#include "display/pointer.h"
#include "display/screen_store.h"
#include "music/player.h"
#include "reader/contents.h"
#include "reader/drawing.h"
#include "reader/highlight.h"
#include "reader/page_turns.h"
#include "reader/quit.h"
#include "reader/side_screens.h"
#include "reader/texts.h"
#include "reader/viewer.h"

namespace reader {

namespace {

// Turns keys and mouse readings into moves and actions, using DOS, BIOS and mouse driver
// interrupts. handle_contents_key takes one key per call and passes extended keys to act_on_scan,
// while the hover polls turn a mouse position into an entry. Both roads meet in move_highlight,
// which changes highlight_entry and may turn the page through draw_contents_bar. mouse_setup must
// run before mouse_restore, which puts back the sensitivity it saved.
uint8_t read_char(Program& p) {
  pc::Regs r;
  r.ax = 0x0800;
  p.m.intr(0x21, r);
  return r.al();
}

// The signed 64-bit number lets callers step below entry 0; the test rejects it before the cast
// would make it huge.
bool selectable(const Program& p, int64_t e) {
  return e >= 0 && entry_kind(p, uint32_t(e)) != 0;
}

// A contents_page of 8 is page 2, whose first entry is 80.
uint32_t page_first(const Program& p) {
  return uint32_t(p.reader.contents_page / 4) * 40;
}

// Row 0 to 19 within either column: on page 1, entry 67 gives 27 % 20 = 7. The subtraction is
// unsigned, so e must not lie before the shown page.
int row_of(const Program& p, uint32_t e) {
  return int((e - page_first(p)) % 20);
}

bool in_right_column(const Program& p) {
  return p.reader.highlight_column_x == 320;
}

// First selectable entry of the column starting at `first`, from the top; -1 if none.
int64_t first_in_column(const Program& p, uint32_t first) {
  for (uint32_t i = 0; i < 20; ++i)
    if (selectable(p, first + i)) return first + i;
  return -1;
}

// Searches upwards from row 19; -1 if the column holds only headings.
int64_t last_in_column(const Program& p, uint32_t first) {
  for (int i = 19; i >= 0; --i)
    if (selectable(p, first + uint32_t(i))) return first + uint32_t(i);
  return -1;
}

void act_on_scan(Program& p, uint8_t scan) {
  if (handle_music_key(p, scan)) return;
  ReaderState& r = p.reader;
  const uint32_t e = r.highlight_entry;
  const uint32_t first = page_first(p);
  switch (scan) {
    case kScanF10: boss_screen(p); return;
    case kScanUp: {
      if (e == 0) return;
      int row = row_of(p, e);
      // Goes one entry beyond the top of the column, so Up can leave it: from entry 40 it tries
      // 39, and draw_contents_bar then turns back a page.
      for (int i = 1; i <= row + 1; ++i)
        if (selectable(p, int64_t(e) - i)) return move_highlight(p, uint16_t(e - uint32_t(i)));
      return;
    }
    case kScanDown: {
      int row = row_of(p, e);
      // Unlike Up, Down ends at row 19 of its own column: from row 5 it tries 14 entries.
      for (int i = 1; i <= 19 - row; ++i)
        if (selectable(p, e + uint32_t(i))) return move_highlight(p, uint16_t(e + uint32_t(i)));
      return;
    }
    case kScanRight:
      if (in_right_column(p)) {
        if (r.contents_page == r.last_contents_page) return;
        // From the right column, 20 further is the same row on the next page's left column, as 30
        // to 50. No test is needed here, because draw_contents_bar replaces a heading after a page
        // change.
        return move_highlight(p, uint16_t(e + 20));
      }
      // The same row is preferred, then the first selectable entry of the right column, and only
      // then the next page.
      if (selectable(p, e + 20)) return move_highlight(p, uint16_t(e + 20));
      if (int64_t f = first_in_column(p, first + 20); f >= 0) return move_highlight(p, uint16_t(f));
      if (r.contents_page < r.last_contents_page)
        turn_contents_by_key(p, uint8_t(r.contents_page + 4));
      return;
    case kScanLeft:
      if (!in_right_column(p)) {
        // In the left column of the first page e is at most 19, so nothing happens; on later pages
        // this reaches the previous page's right column, as 50 to 30.
        if (e > 20) move_highlight(p, uint16_t(e - 20));
        return;
      }
      // Entry 20 fails this test, but the column search below starts at entry 0, which is its same
      // row.
      if (e > 20 && selectable(p, int64_t(e) - 20)) return move_highlight(p, uint16_t(e - 20));
      if (int64_t f = first_in_column(p, first); f >= 0) return move_highlight(p, uint16_t(f));
      if (r.contents_page != 0) turn_contents_by_key(p, uint8_t(r.contents_page - 4));
      return;
    case kScanEnd:
      if (r.contents_page != r.last_contents_page) turn_contents_by_key(p, r.last_contents_page);
      return;
    case kScanHome:
      if (r.contents_page != 0) turn_contents_by_key(p, 0);
      return;
    case kScanPgUp: {
      // Subtracting the row gives the top of the column, so PgUp and PgDn move within one column
      // and turn no page.
      int64_t f = first_in_column(p, e - uint32_t(row_of(p, e)));
      if (f >= 0 && uint32_t(f) != e) move_highlight(p, uint16_t(f));
      return;
    }
    case kScanPgDn: {
      int64_t f = last_in_column(p, e - uint32_t(row_of(p, e)));
      if (f >= 0 && uint32_t(f) != e) move_highlight(p, uint16_t(f));
      return;
    }
    default: return;
  }
}

// The hover of the contents page and of the export chooser.
void hover(Program& p, const MouseReading& m, bool any_x) {
  ReaderState& r = p.reader;
  // Without movement the highlight stays where the keys put it, even with the pointer over another
  // entry.
  if (m.x == r.last_mouse_x && m.y == r.last_mouse_y) return;
  if (!(m.y > 100 && m.y < 400)) return;
  if (!any_x && !(m.x > 11 && m.x < 619)) return;
  // Each line is 16 pixels high: x 400, y 150 gives row 3 of the right column, entry 23 on the
  // first page.
  uint32_t t = page_first(p) + uint32_t(m.y - 100) / 16 + (m.x > 310 ? 20 : 0);
  if (t != r.highlight_entry && selectable(p, t)) move_highlight(p, uint16_t(t));
}

}  // namespace

// The driver's coordinates run at twice the reader's, so both are halved.
MouseReading read_mouse(Program& p) {
  pc::Regs r;
  r.ax = 0x0003;
  p.m.intr(0x33, r);
  return {r.bx, uint16_t(r.cx / 2), uint16_t(r.dx / 2)};
}

// Function 1 only looks: the key stays in the buffer, and the zero flag means that there is none.
bool key_waiting(Program& p) {
  pc::Regs r;
  r.ax = 0x0100;
  p.m.intr(0x16, r);
  return !r.zf;
}

// DOS delivers an extended key as 0 followed by its scan code, hence the second read. Waits if no
// key is there, so callers ask key_waiting first.
Key read_key(Program& p) {
  Key k;
  k.ch = read_char(p);
  if (k.ch == 0) k.scan = read_char(p);
  return k;
}

// Also returns true when music is not wanted, so that the key counts as handled and act_on_scan
// goes no further.
bool handle_music_key(Program& p, uint8_t scan) {
  if (scan == kScanF1 || scan == kScanF2) {
    if (p.frame.music_wanted) {
      if (music::music_playing(p)) music::stop_music(p);
      music::start_music(p, scan == kScanF1 ? texts::kModule1 : texts::kModule2);
    }
    return true;
  }
  if (scan == kScanF3) {
    if (music::music_playing(p)) music::stop_music(p);
    return true;
  }
  return false;
}

void open_highlighted_entry(Program& p) {
  const uint16_t e = p.reader.highlight_entry;
  if (entry_kind(p, e) == 2) {
    view_picture(p, e);
    drawing(p, [&] { draw_contents_bar(p); });
    update_page_buttons(p);
    return;
  }
  // The article path clears the contents before the viewer starts and afterwards rebuilds page and
  // bar, the bar last because it lies on the page.
  drawing(p, [&] { display::restore_upper_screen(p); });
  article_viewer(p, e);
  drawing(p, [&] {
    display::restore_upper_screen(p);
    draw_contents_page(p);
    draw_contents_bar(p);
  });
  update_page_buttons(p);
}

void move_highlight(Program& p, uint16_t t) {
  display::hide_pointer(p);
  // The old bar comes off while highlight_entry still names its entry; the new number is stored
  // only then.
  display::remove_contents_bar(p);
  p.reader.highlight_entry = t;
  draw_contents_bar(p);
  display::save_pointer_background(p);
  display::hide_pointer(p);
}

void handle_contents_key(Program& p) {
  // boss_screen reads this flag to choose what it redraws, so it must be 0 before F10 is handled.
  p.reader.in_viewer = 0;
  if (key_waiting(p)) {
    Key k = read_key(p);
    if (k.ch == 0x0D)
      open_highlighted_entry(p);
    else if (k.ch == 0x1B)
      quit(p);
    else if (k.ch == 0)
      act_on_scan(p, k.scan);
  }
  // Drops keys that piled up meanwhile, so a held key does not run on after its release.
  frame::dos::flush_keyboard(p.m);
}

// The limits are in driver units: 1248 and 928 become 624 and 464 in read_mouse.
void mouse_set_ranges(Program& p) {
  pc::Regs r;
  r.ax = 0x0007;
  r.cx = 0;
  r.dx = 1248;
  p.m.intr(0x33, r);
  r = {};
  r.ax = 0x0008;
  r.cx = 0;
  r.dx = 928;
  p.m.intr(0x33, r);
  r = {};
  r.ax = 0x001A;
  r.bx = r.cx = r.dx = 150;
  p.m.intr(0x33, r);
}

void mouse_setup(Program& p) {
  pc::Regs r;
  r.ax = 0x0000;
  p.m.intr(0x33, r);
  p.reader.mouse_present = r.ax != 0 ? 1 : 0;
  r = {};
  // The sensitivity has to be read before mouse_set_ranges replaces it.
  r.ax = 0x001B;
  p.m.intr(0x33, r);
  p.reader.saved_sensitivity = {r.bx, r.cx, r.dx};
  mouse_set_ranges(p);
  MouseReading m = read_mouse(p);
  // Starting from the real position keeps the first hover poll from seeing a movement.
  p.reader.last_mouse_x = m.x;
  p.reader.last_mouse_y = m.y;
}

void mouse_restore(Program& p) {
  if (!p.reader.mouse_present) return;
  pc::Regs r;
  r.ax = 0x001A;
  r.bx = p.reader.saved_sensitivity[0];
  r.cx = p.reader.saved_sensitivity[1];
  r.dx = p.reader.saved_sensitivity[2];
  p.m.intr(0x33, r);
}

// Leaves last_mouse_x and last_mouse_y alone, so a later hover poll compares with the position
// from before the plain polls.
MouseReading poll_mouse_plain(Program& p) {
  MouseReading m = read_mouse(p);
  display::draw_pointer(p, m.x, m.y);
  display::wait_retrace(p);
  return m;
}

MouseReading poll_mouse_hover(Program& p) {
  MouseReading m = read_mouse(p);
  // Hover comes before the pointer is drawn, because move_highlight leaves the pointer off the
  // screen.
  hover(p, m, false);
  display::draw_pointer(p, m.x, m.y);
  display::wait_retrace(p);
  p.reader.last_mouse_x = m.x;
  p.reader.last_mouse_y = m.y;
  return m;
}

MouseReading poll_mouse_export(Program& p) {
  MouseReading m = read_mouse(p);
  hover(p, m, true);
  display::draw_save_pointer(p, m.x, m.y);
  display::wait_retrace(p);
  p.reader.last_mouse_x = m.x;
  p.reader.last_mouse_y = m.y;
  return m;
}

}  // namespace reader
