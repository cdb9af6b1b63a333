// SPDX-License-Identifier: MIT
// Builds the machine the reader runs on, with every device the options ask for.
#pragma once
#include <memory>

#include "pc/machine.h"

namespace pc {

std::unique_ptr<Machine> make_standard_pc(const MachineConfig& config);

}  // namespace pc
