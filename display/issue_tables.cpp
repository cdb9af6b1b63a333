// SPDX-License-Identifier: MIT
#include "display/issue_tables.h"

#include <algorithm>

#include "display/pointer_images.h"

namespace display {

// Fills the issue's display fields from its named tables. The palette and button images stay as
// they were when their table is absent, while the pointer images fall back to the built-in set.
void load_display_tables(data::IssueData& issue) {
  if (const data::NamedTable* t = data::find_table(issue, "main_palette")) {
    const size_t n = std::min(t->bytes.size(), issue.main_palette.size());
    std::copy_n(t->bytes.begin(), n, issue.main_palette.begin());
  }
  issue.pointer_images = default_pointer_images();
  if (const data::NamedTable* t = data::find_table(issue, "pointer_images")) {
    for (size_t i = 0; i < issue.pointer_images.size(); ++i) {
      auto& image = issue.pointer_images[i];
      image.fill(0);
      const size_t from = i * image.size();
      // Also keeps the subtraction below from wrapping. A 300-byte table gives image 0 its 256
      // bytes, image 1 the other 44.
      if (from >= t->bytes.size()) continue;
      const size_t n = std::min(image.size(), t->bytes.size() - from);
      std::copy_n(t->bytes.begin() + long(from), n, image.begin());
    }
  }
  if (const data::NamedTable* t = data::find_table(issue, "button_images"))
    issue.button_images = t->bytes;
}

}  // namespace display
