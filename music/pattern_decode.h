// SPDX-License-Identifier: MIT
// Unpacking one S3M pattern into the PatternBuffer.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// Fills the PatternBuffer from pattern n of the module. An absent pattern
// (beyond the pattern count, null pointer, outside the file) decodes as 64
// empty rows; a cell whose bytes run past the end of the file is not stored
// and ends the pattern.
void decode_pattern(Program& p, uint8_t n);

// The cell of channel c at row r (an empty cell for a row beyond 63).
PatternCell pattern_cell(const Program& p, uint32_t channel, uint32_t row);

}  // namespace music
