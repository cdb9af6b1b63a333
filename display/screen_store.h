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

// Allocates the block, decodes the interface picture into the frame, stores
// it, then clears the frame. Leaves the picture's own palette and the display on.
void store_screen(Program& p);
// MainPalette, then the whole stored frame.
void restore_screen(Program& p);
// The stored frame from row 0 to row 415, x = 543; the button bar below stays.
void restore_upper_screen(Program& p);

}  // namespace display
