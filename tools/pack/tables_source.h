// SPDX-License-Identifier: MIT
// The issue's built-in tables as C++ source defining data::linked_issue().
#pragma once
#include <string>

#include "tools/pack/layout.h"

namespace pack {

// `origin` names the manifest in the file's heading comment.
std::string tables_source(const PackedIssue& packed, const std::string& origin);

}  // namespace pack
