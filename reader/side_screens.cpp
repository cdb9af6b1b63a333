// SPDX-License-Identifier: MIT
#include "reader/side_screens.h"

#include <cstring>

#include "archive/export.h"
#include "base/timed_wait.h"
#include "display/buttons.h"
#include "display/palette.h"
#include "display/screen_store.h"
#include "display/video_mode.h"
#include "music/player.h"
#include "reader/article_page.h"
#include "reader/button_hits.h"
#include "reader/contents.h"
#include "reader/drawing.h"
#include "reader/glyphs.h"
#include "reader/highlight.h"
#include "reader/input.h"
#include "reader/main_menu.h"
#include "reader/page_turns.h"
#include "reader/quit.h"
#include "reader/texts.h"

namespace reader {

namespace {

// Runs the music chooser, the export chooser and the boss screen, each called from the contents
// page and returning to it, the boss screen also to an open article. The choosers have their own
// polling loops, in which a waiting key is handled before the mouse. Returning from the music
// chooser or the boss screen rebuilds the page from ReaderState, so contents_page and
// highlight_entry must still be right by then.
bool row_choosable(int row) {
  return row >= 0 && row < int(texts::kListRowFlags.size()) &&
         texts::kListRowFlags[size_t(row)] != 0;
}

void draw_menu_text(Program& p, const uint8_t* text, size_t size, uint16_t x, uint16_t y) {
  drawing(p, [&] { draw_text_block(p, text, size, x, y); });
}

void move_list_bar(Program& p, uint8_t& chooser_row, int row) {
  display::hide_pointer(p);
  // Removal needs the old row, so chooser_row changes only afterwards. The pointer stays off until
  // the next track_list_bar pass draws it.
  display::remove_list_bar(p, chooser_row);
  chooser_row = uint8_t(row);
  display::draw_list_bar(p, chooser_row);
  display::save_pointer_background(p);
  display::hide_pointer(p);
}

// Returns true when the chooser is to be left.
bool choose(Program& p, uint8_t chooser_row, uint8_t first_chooser_row) {
  // Counted from the first selectable row: item 0 starts the first module, item 2 only stops the
  // music, and any other starts the second.
  int item = int(chooser_row) - first_chooser_row;
  if (p.frame.music_wanted == 1) {
    music::stop_music(p);
    if (item != 2) music::start_music(p, item == 0 ? texts::kModule1 : texts::kModule2);
    return false;
  }
  // The pointer stays off for as long as the notice shows, so its background is saved only after
  // the wait.
  display::hide_pointer(p);
  display::restore_upper_screen(p);
  const auto* notice = reinterpret_cast<const uint8_t*>(texts::kMusicOffNotice);
  draw_text_block(p, notice, sizeof texts::kMusicOffNotice, 187, 230);
  // Keeps the notice up for at least 20 retraces, even if the wait after it is skipped at once.
  for (int i = 0; i < 20; ++i) display::wait_retrace(p);
  frame::wait_or_skip(p, 1000);
  display::save_pointer_background(p);
  display::hide_pointer(p);
  // The notice has replaced the menu, so the chooser must be left and the contents redrawn.
  return true;
}

}  // namespace

void music_chooser(Program& p) {
  drawing(p, [&] {
    display::remove_contents_bar(p);
    display::restore_upper_screen(p);
    draw_contents_header(p);
  });
  const auto& menu = p.issue.music_menu_text;
  draw_menu_text(p, menu.data(), menu.size(), 100, 100);
  uint8_t first_chooser_row = 0;
  // Heading rows at the top have flag 0 and are passed over; the size test bounds the search.
  while (first_chooser_row < texts::kListRowFlags.size() &&
         texts::kListRowFlags[first_chooser_row] == 0)
    ++first_chooser_row;
  uint8_t chooser_row = first_chooser_row;
  drawing(p, [&] { display::draw_list_bar(p, chooser_row); });

  for (bool leave = false; !leave;) {
    if (key_waiting(p)) {
      Key k = read_key(p);
      if (k.ch == 0x0D)
        leave = choose(p, chooser_row, first_chooser_row);
      else if (k.ch == 0x1B)
        leave = true;
      else if (k.ch == 0 && k.scan == kScanDown && row_choosable(chooser_row + 1))
        move_list_bar(p, chooser_row, chooser_row + 1);
      else if (k.ch == 0 && k.scan == kScanUp && row_choosable(int(chooser_row) - 1))
        move_list_bar(p, chooser_row, chooser_row - 1);
      // Goes back for further keys first; the mouse is polled only when none is waiting.
      continue;
    }
    MouseReading m = track_list_bar(p, chooser_row, texts::kListRowFlags);
    if (m.buttons == 0) continue;
    if (m.buttons == kRightClick) {
      leave = true;
    } else if (m.x > 200 && m.x <= 470 && m.y > 235 && m.y <= 280) {
      // The choice is the row under the bar, not one worked out from the click; track_list_bar has
      // just moved the bar if the mouse moved to a selectable row.
      leave = choose(p, chooser_row, first_chooser_row);
    } else if (auto b = button_at(m.x, m.y);
               b && *b != display::kPrevButton && *b != display::kNextButton) {
      press_animation(p, *b);
      if (*b == display::kDosButton) quit(p);
      if (*b == display::kMusicButton) leave = true;
    }
  }
  // The chooser never changes highlight_entry, so the bar returns to the entry it had before.
  drawing(p, [&] {
    display::restore_upper_screen(p);
    draw_contents_page(p);
  });
  update_page_buttons(p);
  drawing(p, [&] { draw_contents_bar(p); });
}

void export_chooser(Program& p) {
  drawing(p, [&] { highlight_first_entry(p); });
  for (;;) {
    // The contents keys work here too: Enter opens the entry and Esc quits the reader instead of
    // closing the chooser.
    handle_contents_key(p);
    MouseReading m = poll_mouse_export(p);
    if (m.buttons == 0) continue;
    ReaderState& r = p.reader;
    // The limit of 415 takes in the last row: (415 - 100) / 16 = 19.
    if (m.y > 100 && m.y <= 415) {
      uint32_t t =
          uint32_t(r.contents_page / 4) * 40 + uint32_t(m.y - 100) / 16 + (m.x > 330 ? 20 : 0);
      uint8_t kind = entry_kind(p, t);
      // The file carries the number of the entry whose stream it holds.
      if (kind == 2)
        archive::export_picture(p, uint16_t(t));
      else if (kind != 0)
        archive::export_article(p, uint16_t(t));
      continue;
    }
    auto b = button_at(m.x, m.y);
    if (!b) continue;
    const bool right = m.buttons == kRightClick;
    if (*b == display::kNextButton || *b == display::kPrevButton) {
      display::draw_button(p, *b, display::Look::kPressed);
      bool next = *b == display::kNextButton;
      // At the first or last page there is nothing to turn, which also keeps the step of 4 from
      // leaving the range.
      if (next ? r.contents_page < r.last_contents_page : r.contents_page != 0) {
        turn_contents_in_export_chooser(
            p, next ? (right ? r.last_contents_page : uint8_t(r.contents_page + 4))
                    : (right ? 0 : uint8_t(r.contents_page - 4)));
      }
    } else if (*b == display::kDosButton) {
      press_animation(p, *b);
      quit(p);
    } else if (*b == display::kSaveButton) {
      press_animation(p, *b);
      // Leaves the bar on the shown page's first entry, wherever hovering had put it.
      drawing(p, [&] {
        display::remove_contents_bar(p);
        highlight_first_entry(p);
      });
      return;
    }
  }
}

void boss_screen(Program& p) {
  pc::Regs r;
  r.ax = 0x0003;
  p.m.intr(0x10, r);
  // Text mode 3 shows memory at B800h as character and attribute pairs, so the image is copied
  // straight in: 80 x 25 x 2 = 4,000 bytes.
  p.m.mem.write({0xB800, 0}, p.issue.boss_screen_image.data(), p.issue.boss_screen_image.size());
  r = {};
  r.ax = 0x0200;
  r.bx = 0;
  // Row 75 lies below the 25 text rows, which puts the cursor out of sight.
  r.dx = uint16_t((75 << 8) | 23);
  p.m.intr(0x10, r);
  r = {};
  r.ax = 0x0000;
  // Function 0 waits for a key and removes it, so the key that ends the boss screen does not act
  // on the page.
  p.m.intr(0x16, r);
  display::set_video_mode(p, 2);
  // Dark while the picture is rebuilt; screen_on follows when the page is complete.
  display::screen_off(p);
  display::restore_screen(p);
  // The flag tells which page F10 interrupted; only the contents page needs a bar.
  if (p.reader.in_viewer == 1) {
    draw_article_page(p);
  } else {
    draw_contents_page(p);
    draw_contents_bar(p);
  }
  // No hide_pointer comes first: the mode change wiped the pointer, and writing its old background
  // back would spoil the new page.
  display::save_pointer_background(p);
  display::screen_on(p);
  mouse_set_ranges(p);
}

}  // namespace reader
