// SPDX-License-Identifier: MIT
// The one command-line switch: a tail of exactly two characters whose second is
// "M" writes the missing module files and ends the program.
#pragma once
#include "base/program.h"

namespace frame {

// True when the PSP's command tail holds the switch.
bool module_switch_given(const Program& p);
// Returns when the switch is absent; otherwise runs the module export on the
// DOS console and ends the process with return code 0.
void check_command_line(Program& p);

}  // namespace frame
