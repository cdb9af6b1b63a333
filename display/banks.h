// SPDX-License-Identifier: MIT
// Bank switching of the 23 SVGA adapters and the whole-frame clear.
#pragma once
#include <cstdint>

struct Program;

namespace display {

// Points the A000h window at 64 KB bank `bank` by the chosen adapter's method.
// An adapter code above 22 leaves the window as it is.
void set_bank(Program& p, uint8_t bank);

// Adds 1 to the caller's bank and selects it.
void next_bank(Program& p, uint8_t& bank);

// Zeroes banks 0 to 4 in turn, all 327,680 bytes; leaves bank 4 selected.
void clear_frame(Program& p);

}  // namespace display
