// SPDX-License-Identifier: MIT
// The display section of the issue's built-in data, parsed from its named tables.
#pragma once

#include "data/issue_data.h"

namespace display {

// "main_palette": 768 bytes of 6-bit values. "pointer_images": four 256-byte
// images (without it, the program's own). "button_images": the 14 CEL images.
// A short table fills what it has; the rest stays 0.
void load_display_tables(data::IssueData& issue);

}  // namespace display
