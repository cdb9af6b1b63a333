// SPDX-License-Identifier: MIT
// The program's entry: what DOS jumps to after loading MP#64.EXE. It never
// returns; the run ends when the program ends its process (pc::ProcessEnd) or
// the machine is switched off (pc::PowerOff).
#pragma once
#include "base/program.h"

namespace frame {

[[noreturn]] void program_entry(Program& p);

}  // namespace frame
