// SPDX-License-Identifier: MIT
#include "reader/issue_tables.h"

#include <algorithm>

namespace reader {

namespace {

template <size_t N>
void copy_table(const data::IssueData& issue, const char* name, std::array<uint8_t, N>& to) {
  if (const data::NamedTable* t = data::find_table(issue, name))
    std::copy_n(t->bytes.begin(), std::min(N, t->bytes.size()), to.begin());
}

}  // namespace

void load_reader_tables(data::IssueData& issue) {
  copy_table(issue, "glyph_font", issue.glyph_font);
  copy_table(issue, "boss_screen_image", issue.boss_screen_image);
  if (const data::NamedTable* t = data::find_table(issue, "music_menu_text")) {
    issue.music_menu_text = t->bytes;
    // The text is drawn up to its NUL; one more keeps a table without it bounded.
    if (issue.music_menu_text.empty() || issue.music_menu_text.back() != 0)
      issue.music_menu_text.push_back(0);
  }
}

}  // namespace reader
