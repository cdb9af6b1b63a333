// SPDX-License-Identifier: MIT
// Writes a folder of files into DIR, all or nothing: DIR must be new or
// empty; on any failure what was written is removed again.
#pragma once
#include <string>

#include "tools/unpack/kit_folder.h"

namespace issue_out {

// Refuses (IssueOutError) a DIR that is not an empty folder or cannot be written.
void check_target(const std::string& dir);
void write_folder(const std::string& dir, const Folder& files);

}  // namespace issue_out
