// SPDX-License-Identifier: MIT
// The VGA DAC and the vertical retrace: blank, load and fade the palette.
#pragma once
#include <cstdint>

struct Program;

namespace display {

inline constexpr uint16_t kPaletteBytes = 768;  // 256 entries of red, green, blue (0 to 63)

// Returns at the start of the next vertical retrace, also when called during one.
void wait_retrace(Program& p);
// All 256 DAC entries become black.
void set_palette_black(Program& p);
// Loads all 256 entries from a 768-byte table.
void load_palette(Program& p, const uint8_t* table);
// 32 steps of 2 towards black through the BIOS block calls, then one retrace.
void fade_out(Program& p);

}  // namespace display
