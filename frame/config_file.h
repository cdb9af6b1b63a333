// SPDX-License-Identifier: MIT
// "MP#64.CFG": the five-byte configuration record beside the program.
#pragma once
#include <optional>

#include "base/program.h"
#include "frame/frame_state.h"

namespace frame {

inline constexpr char kConfigName[] = "MP#64.CFG";

// Reads the record when the file opens and holds all five bytes; a shorter
// file counts as no file.
std::optional<ConfigRecord> read_config(Program& p);
// Creates the file with the five bytes; when fewer were written it is deleted.
void write_config(Program& p, const ConfigRecord& record);

}  // namespace frame
