// SPDX-License-Identifier: MIT
// "MP#64.CFG": the five-byte configuration record beside the program.
#pragma once
#include <optional>

#include "base/program.h"
#include "frame/frame_state.h"

namespace frame {

inline constexpr char kConfigName[] = "MP#64.CFG";

// Reads the record when the file opens; bytes the file lacks stay 0.
std::optional<ConfigRecord> read_config(Program& p);
void write_config(Program& p, const ConfigRecord& record);

}  // namespace frame
