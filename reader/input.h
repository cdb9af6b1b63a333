// SPDX-License-Identifier: MIT
// The reader's input layer: keys of the contents page, the music keys, and the
// mouse set-up, restore and the three polls.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace reader {

// A right click: a button state of exactly 2.
inline constexpr uint16_t kRightClick = 2;

// The BIOS scan codes of the keys the reader knows.
inline constexpr uint8_t kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanF10 = 0x44;
inline constexpr uint8_t kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D;
inline constexpr uint8_t kScanHome = 0x47, kScanEnd = 0x4F, kScanPgUp = 0x49, kScanPgDn = 0x51;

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
// INT 33h function 3: the buttons and the halved position.
MouseReading read_mouse(Program& p);
MouseReading poll_mouse_plain(Program& p);
MouseReading poll_mouse_hover(Program& p);
MouseReading poll_mouse_export(Program& p);
// Enter on the contents page: the picture view or the article viewer for
// highlight_entry, then the contents page back with the same entry lit.
void open_highlighted_entry(Program& p);
// Moves the highlight to entry t in the fixed order of pointer and bar steps.
void move_highlight(Program& p, uint16_t t);

}  // namespace reader
