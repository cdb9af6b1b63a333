// SPDX-License-Identifier: MIT
#include "display/highlight_bars.h"

#include "base/program.h"
#include "display/frame_geometry.h"
#include "display/window_walk.h"

namespace display {

namespace {

// Paints and removes the highlight bars. Placing a bar saves the area's pixels and then recolours
// them in the frame; removing it copies the saved pixels back. A place or draw call must therefore
// come before its remove, and highlight_entry or the chooser row must not change in between, as
// each call works out the position anew.
constexpr uint16_t kEntriesPerPage = 40;
constexpr uint16_t kEntriesPerColumn = 20;

// Also sets highlight_column_x, on removal as well as on placing.
uint32_t contents_bar_start(Program& p) {
  const BarPlace at = contents_bar_place(p.reader.highlight_entry);
  p.reader.highlight_column_x = at.x;
  return linear_offset(at.x, at.y);
}

}  // namespace

// Entry 65 is number 25 on its page, so x = 320; its row is 65 % 20 = 5, so y = 100 + 16 * 5 =
// 180.
BarPlace contents_bar_place(uint16_t entry) {
  const uint16_t on_page = entry % kEntriesPerPage;
  const uint16_t x = on_page < kEntriesPerColumn ? 10 : 320;
  return {x, uint16_t(100 + 16 * (entry % kEntriesPerColumn))};
}

BarPlace list_bar_place(uint8_t row) {
  return {185, uint16_t(100 + 15 * row)};
}

// Many colours fold into three, so only a copy saved beforehand can bring the old pixels back.
void recolour_bar(Program& p, uint32_t start, uint16_t width, uint16_t text_colour) {
  pc::Memory& mem = p.m.mem;
  walk_window(p, start, width, kBarHeight, [&](uint32_t at, size_t) {
    const uint8_t v = mem.read8(at);
    // The shadow test comes first: a shadow in the text colour still turns 4Ch.
    mem.write8(at, v == kShadowColour ? 0x4C : v == text_colour ? 0x00 : 0x4A);
  });
}

void place_contents_bar(Program& p) {
  const uint32_t start = contents_bar_start(p);
  copy_from_frame(p, start, kContentsBarWidth, kBarHeight, p.display.contents_bar_save.data());
  recolour_bar(p, start, kContentsBarWidth, p.reader.text_colour);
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

}  // namespace display
