// SPDX-License-Identifier: MIT
// The highlight bars' steps that need the reader: turning the contents to the
// highlighted entry's page before its bar goes on, and the music chooser's
// polling pass that moves the list bar under the pointer. The bars themselves
// are display/highlight_bars.h.
#pragma once
#include <array>
#include <cstdint>

#include "display/highlight_bars.h"
#include "reader/input.h"

struct Program;

namespace reader {

// On highlight_entry; redraws the contents first when the entry is on another
// page, and then gives the bar to that page's first selectable entry when the
// highlighted one is a heading.
void draw_contents_bar(Program& p);

// One pass of the music chooser's polling: moves the list bar to the row under
// the pointer when that row is selectable (row_flags non-zero), draws the
// pointer and waits for a retrace. Returns the buttons and halved position.
MouseReading track_list_bar(Program& p, uint8_t& chooser_row,
                            const std::array<uint8_t, display::kListRows>& row_flags);

}  // namespace reader
