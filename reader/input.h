// SPDX-License-Identifier: MIT
// The reader's input layer: keys of the contents page, the music keys, and the
// mouse set-up, restore and the three polls.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace reader {

struct MouseReading {
  uint16_t buttons = 0;
  uint16_t x = 0;
  uint16_t y = 0;
};

// A key as the reader reads it: a character, or 0 and a scan code.
struct Key {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

bool key_waiting(Program& p);
Key read_key(Program& p);

void handle_contents_key(Program& p);
// F1, F2, F3: returns true when the key was one of them.
bool handle_music_key(Program& p, uint8_t scan);
void mouse_setup(Program& p);
void mouse_restore(Program& p);
// The ranges and sensitivity mouse_setup sets, set again after a mode change.
void mouse_set_ranges(Program& p);
MouseReading poll_mouse_plain(Program& p);
MouseReading poll_mouse_hover(Program& p);
MouseReading poll_mouse_export(Program& p);
// Enter on the contents page: the picture view or the article viewer for
// highlight_entry, then the contents page back with the same entry lit.
void open_highlighted_entry(Program& p);
// Moves the highlight to entry t in the fixed order of pointer and bar steps.
void move_highlight(Program& p, uint16_t t);

}  // namespace reader
