// SPDX-License-Identifier: MIT
#include "display/highlight_bars.h"

#include "display/frame_geometry.h"
#include "display/palette.h"
#include "display/pointer.h"
#include "display/screen_store.h"
#include "display/window_walk.h"
#include "frame/program.h"
#include "reader/contents.h"

namespace display {

namespace {

constexpr uint16_t kEntriesPerPage = 40;
constexpr uint16_t kEntriesPerColumn = 20;
constexpr uint8_t kShadowColour = 0x07;

uint8_t entry_kind_at(const Program& p, uint32_t entry) {
  const auto& kinds = p.issue.entry_kinds;
  return entry < kinds.size() ? kinds[entry] : 0;
}

uint32_t contents_bar_start(Program& p) {
  const BarPlace at = contents_bar_place(p.reader.highlight_entry);
  p.reader.highlight_column_x = at.x;
  return linear_offset(at.x, at.y);
}

}  // namespace

BarPlace contents_bar_place(uint16_t entry) {
  const uint16_t on_page = entry % kEntriesPerPage;
  const uint16_t x = on_page < kEntriesPerColumn ? 10 : 320;
  return {x, uint16_t(100 + 16 * (entry % kEntriesPerColumn))};
}

BarPlace list_bar_place(uint8_t row) {
  return {185, uint16_t(100 + 15 * row)};
}

void recolour_bar(Program& p, uint32_t start, uint16_t width, uint16_t text_colour) {
  pc::Memory& mem = p.m.mem;
  walk_window(p, start, width, kBarHeight, [&](uint32_t at, size_t) {
    const uint8_t v = mem.read8(at);
    // The shadow test comes first: a shadow in the text colour still turns 4Ch.
    mem.write8(at, v == kShadowColour ? 0x4C : v == text_colour ? 0x00 : 0x4A);
  });
}

void draw_contents_bar(Program& p) {
  reader::ReaderState& r = p.reader;
  const uint16_t page = r.highlight_entry / kEntriesPerPage;
  if (4u * page != r.contents_page) {
    r.contents_page = uint8_t(4 * page);
    restore_upper_screen(p);
    reader::draw_contents_page(p);
    save_pointer_background(p);
    reader::update_page_buttons(p);
    if (entry_kind_at(p, r.highlight_entry) == 0) {
      // A heading: the page's first selectable entry takes the bar.
      const uint32_t first = uint32_t(page) * kEntriesPerPage;
      for (uint32_t e = first; e < first + kEntriesPerPage; ++e) {
        if (entry_kind_at(p, e) != 0) {
          r.highlight_entry = uint16_t(e);
          break;
        }
      }
    }
  }
  const uint32_t start = contents_bar_start(p);
  copy_from_frame(p, start, kContentsBarWidth, kBarHeight, p.display.contents_bar_save.data());
  recolour_bar(p, start, kContentsBarWidth, r.text_colour);
}

void remove_contents_bar(Program& p) {
  copy_to_frame(p, contents_bar_start(p), kContentsBarWidth, kBarHeight,
                p.display.contents_bar_save.data());
}

void draw_list_bar(Program& p, uint8_t chooser_row) {
  const BarPlace at = list_bar_place(chooser_row);
  const uint32_t start = linear_offset(at.x, at.y);
  copy_from_frame(p, start, kListBarWidth, kBarHeight, p.display.list_bar_save.data());
  recolour_bar(p, start, kListBarWidth, p.reader.text_colour);
}

void remove_list_bar(Program& p, uint8_t chooser_row) {
  const BarPlace at = list_bar_place(chooser_row);
  copy_to_frame(p, linear_offset(at.x, at.y), kListBarWidth, kBarHeight,
                p.display.list_bar_save.data());
}

reader::MouseReading track_list_bar(Program& p, uint8_t& chooser_row,
                                    const std::array<uint8_t, kListRows>& row_flags) {
  pc::Regs m;
  m.ax = 0x0003;  // position and buttons
  p.m.intr(0x33, m);
  const reader::MouseReading now{m.bx, uint16_t(m.cx >> 1), uint16_t(m.dx >> 1)};
  reader::ReaderState& r = p.reader;
  const bool moved = now.x != r.last_mouse_x || now.y != r.last_mouse_y;
  if (moved && now.y > 100 && now.y < 400 && now.x > 170 && now.x < 470) {
    const uint8_t row = uint8_t((now.y - 100) / 15);
    if (row != chooser_row && row_flags[row] != 0) {
      hide_pointer(p);
      remove_list_bar(p, chooser_row);
      chooser_row = row;
      draw_list_bar(p, chooser_row);
      save_pointer_background(p);
      hide_pointer(p);
    }
  }
  draw_pointer(p, now.x, now.y);
  wait_retrace(p);
  r.last_mouse_x = now.x;
  r.last_mouse_y = now.y;
  return now;
}

}  // namespace display
