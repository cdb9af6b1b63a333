// SPDX-License-Identifier: MIT
// Runs the program on a machine with a host until the process ends or the
// machine is switched off, and gives the run's exit code.
#pragma once
#include <functional>

#include "pc/host.h"
#include "pc/machine.h"

namespace host {

using ProgramRun = std::function<void(pc::Machine&)>;

// The DOS return code when the program ended its process, the host's code when
// it switched the machine off, 1 when the run stopped on an error (said on stderr).
int run_program(pc::Machine& m, pc::Host& h, const ProgramRun& program);

}  // namespace host
