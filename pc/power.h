// SPDX-License-Identifier: MIT
// The two ways a run ends: the program ends its process, or the machine is switched off.
// Both unwind the program's call stack to the host's entry.
#pragma once
#include <cstdint>

namespace pc {

// INT 21h function 4Ch (or any other end of the process) with its return code.
struct ProcessEnd {
  uint8_t code = 0;
};

// The host switched the machine off (script "quit", window closed, time limit).
struct PowerOff {
  int exit_code = 0;
};

}  // namespace pc
