// SPDX-License-Identifier: MIT
#include "reader/viewer.h"

#include "archive/article.h"
#include "archive/load_picture.h"
#include "base/dos_calls.h"
#include "display/buttons.h"
#include "display/palette.h"
#include "display/screen_store.h"
#include "display/video_mode.h"
#include "reader/article_page.h"
#include "reader/button_hits.h"
#include "reader/contents.h"
#include "reader/drawing.h"
#include "reader/input.h"
#include "reader/main_menu.h"
#include "reader/page_turns.h"
#include "reader/quit.h"
#include "reader/side_screens.h"

namespace reader {

namespace {

uint8_t last_page(const Program& p) {
  return p.reader.last_article_page;
}

// Returns false when the viewer is to be left.
bool act_on_key(Program& p, const Key& k) {
  ReaderState& r = p.reader;
  if (k.ch == 0x1B) {
    display::hide_pointer(p);
    return false;
  }
  if (k.ch != 0) return true;
  if (handle_music_key(p, k.scan)) return true;
  switch (k.scan) {
    case kScanF10: boss_screen(p); break;
    case kScanRight:
      if (r.article_page < last_page(p))
        turn_article_page(p, uint8_t(r.article_page + 2));
      else
        update_article_page_buttons(p);
      break;
    case kScanLeft:
      if (r.article_page != 0)
        turn_article_page(p, uint8_t(r.article_page - 2));
      else
        update_article_page_buttons(p);
      break;
    case kScanHome:
      if (r.article_page != 0)
        turn_article_page(p, 0);
      else
        update_article_page_buttons(p);
      break;
    case kScanEnd:
      if (r.article_page != last_page(p)) turn_article_page(p, last_page(p));
      break;
    default: break;
  }
  return true;
}

// Returns false when the viewer is to be left.
bool act_on_click(Program& p, const MouseReading& m) {
  ReaderState& r = p.reader;
  const bool right = m.buttons == kRightClick;
  if (m.y >= 100 && m.y <= 400 && m.x <= 10) {
    if (r.article_page != 0) turn_article_page_by_zone(p, right ? 0 : uint8_t(r.article_page - 2));
    return true;
  }
  if (m.y >= 100 && m.y <= 400 && m.x >= 620) {
    if (r.article_page != last_page(p))
      turn_article_page_by_zone(p, right ? last_page(p) : uint8_t(r.article_page + 2));
    return true;
  }
  if (m.y <= 400) return !right;  // the text area: a right click goes back
  auto button = button_at(m.x, m.y);
  if (!button) return true;
  switch (*button) {
    case display::kNextButton:
      display::draw_button(p, *button, display::Look::kPressed);
      if (r.article_page < last_page(p))
        turn_article_page(p, right ? last_page(p) : uint8_t(r.article_page + 2));
      return true;
    case display::kPrevButton:
      display::draw_button(p, *button, display::Look::kPressed);
      if (r.article_page != 0) turn_article_page(p, right ? 0 : uint8_t(r.article_page - 2));
      return true;
    case display::kBackButton: press_animation(p, *button); return false;
    case display::kColorButton:
      press_animation(p, *button);
      cycle_text_colour(p);
      redraw_article_page(p);
      return true;
    case display::kMusicButton:
    case display::kSaveButton: return true;  // neither works in the viewer
    case display::kDosButton: press_animation(p, *button); quit(p);
  }
  return true;
}

// Until no mouse button is held, or a key is waiting (which the caller then
// takes), so that the wait can always be left.
void wait_buttons_released(Program& p) {
  if (!p.reader.mouse_present) return;
  for (;;) {
    if (key_waiting(p)) return;
    pc::Regs b;
    b.ax = 0x0003;
    p.m.intr(0x33, b);
    if (b.bx == 0) return;
  }
}

}  // namespace

void update_article_page_buttons(Program& p) {
  const ReaderState& r = p.reader;
  display::draw_page_button_look(
      p, display::kNextButton,
      r.article_page != last_page(p) ? display::Look::kRaised : display::Look::kPressed);
  display::draw_page_button_look(
      p, display::kPrevButton,
      r.article_page != 0 ? display::Look::kRaised : display::Look::kPressed);
}

void article_viewer(Program& p, uint16_t entry) {
  p.reader.in_viewer = 1;
  archive::load_article(p, entry < p.issue.entry_offsets.size() ? p.issue.entry_offsets[entry] : 0);
  p.reader.article_page = 0;
  update_article_page_buttons(p);
  drawing(p, [&] { draw_article_page(p); });
  display::draw_button(p, display::kMusicButton, display::Look::kPressed);
  display::draw_button(p, display::kSaveButton, display::Look::kPressed);
  frame::dos::flush_keyboard(p.m);
  for (;;) {
    if (key_waiting(p)) {
      if (!act_on_key(p, read_key(p))) break;
      continue;
    }
    MouseReading m = poll_mouse_plain(p);
    if (m.buttons != 0 && !act_on_click(p, m)) break;
  }
  display::draw_button(p, display::kSaveButton, display::Look::kRaised);
  display::draw_button(p, display::kMusicButton, display::Look::kRaised);
}

void view_picture(Program& p, uint16_t entry) {
  uint32_t offset = entry < p.issue.entry_offsets.size() ? p.issue.entry_offsets[entry] : 0;
  archive::load_picture(p, offset);
  frame::dos::flush_keyboard(p.m);
  bool button = false;  // the view was closed by a mouse button
  if (!p.reader.mouse_present) {
    pc::Regs r;
    r.ax = 0x0000;
    p.m.intr(0x16, r);
  } else {
    pc::Regs at;
    at.ax = 0x0003;
    p.m.intr(0x33, at);
    // The click that opened the picture may still be held: on the original
    // machine the decode outlasted any click, here it takes no time, and the
    // view would close before it was seen. Wait for that button's release.
    if (at.bx != 0) wait_buttons_released(p);
    for (bool key = false; !key && !button;) {
      key = key_waiting(p);
      // The buttons are read after a key too: a key is taken only while no
      // button is down.
      pc::Regs b;
      b.ax = 0x0003;
      p.m.intr(0x33, b);
      button = b.bx != 0;
    }
    if (!button) read_key(p);  // an extended key is taken whole
    pc::Regs back;
    back.ax = 0x0004;
    back.cx = at.cx;
    back.dx = at.dx;
    p.m.intr(0x33, back);
  }
  display::fade_out(p);
  if (p.display.picture_mode_changed) {
    display::set_video_mode(p, 2);
    if (p.reader.mouse_present) mouse_set_ranges(p);
  }
  display::screen_off(p);
  display::restore_screen(p);
  draw_contents_page(p);
  display::save_pointer_background(p);
  display::screen_on(p);
  // The button that closed the picture is let go before the contents act on
  // it: here the way back takes no time, and a click still held over the
  // entry would open the picture again at once.
  if (button) wait_buttons_released(p);
}

}  // namespace reader
