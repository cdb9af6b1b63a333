// SPDX-License-Identifier: MIT
// The screen store: the interface picture kept in one 320 KB extended-memory
// block as five bank images, put back by moves straight into the window.
#pragma once
#include <cstdint>

struct Program;

namespace display {

inline constexpr uint16_t kScreenStoreKb = 320;
inline constexpr uint32_t kBankBytes = 0x10000;
inline constexpr uint32_t kLastBankStored = 45100;  // the frame's end in bank 4, and 44 bytes more
inline constexpr uint32_t kLastBankUpper = 4000;    // bank 4 down to row 415, x = 543

// Allocates the block and turns the display off; the interface picture is
// decoded into the frame next (frame::store_interface_screen).
void open_screen_store(Program& p);
// Stores the frame in the block, then clears the frame. Leaves the palette as it
// is and turns the display on.
void store_screen(Program& p);
// MainPalette, then the whole stored frame.
void restore_screen(Program& p);
// The stored frame from row 0 to row 415, x = 543; the button bar below stays.
void restore_upper_screen(Program& p);

}  // namespace display
