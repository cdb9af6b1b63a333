// SPDX-License-Identifier: MIT
// The DOS console's output on standard output, and the line it leaves open.
// The program's last words ("Ok.") carry no line end; a host message or the
// shell prompt that follows would be glued to them. The DOS bytes themselves
// stay as the program wrote them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace host {

// Writes the bytes to standard output at once and remembers whether they
// left a line open.
void console_write(const uint8_t* bytes, size_t n);

// Call before a host message on standard error: when DOS output left a line
// open and both streams go to the same place (a terminal, one pipe or file),
// ends that line on standard output.
void end_console_line();

// Call when the run is over: ends an open line when standard output is a
// terminal or the same place as standard error.
void finish_console();

}  // namespace host
