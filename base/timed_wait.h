// SPDX-License-Identifier: MIT
// The timed wait of the title pictures and the music notice: the DOS time of
// day as clock values, and a wait that a key or a mouse button cuts short.
#pragma once
#include <cstdint>

struct Program;

namespace frame {

// Reads the time of day (INT 21h 2Ch) as clock value units since midnight:
// seconds x 128 + hundredths / 2, counted on across minutes and hours.
uint32_t read_clock_value(Program& p);
// Returns when `length` clock values have passed, a key was pressed (it is
// read, so it reaches nobody else) or a mouse button is down.
void wait_or_skip(Program& p, uint32_t length);

}  // namespace frame
