// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cstring>

#include "data/issue_source.h"
#include "display/issue_tables.h"
#include "reader/issue_tables.h"

namespace data {

// Copies the raw constant arrays into containers that the returned IssueData owns, then hands it
// to the display and reader loaders. Those run last because they parse the named tables copied
// just before. find_table looks a table up by name.
IssueData load_issue(const IssueSource& source) {
  IssueData issue;
  if (source.block_table)
    std::copy_n(source.block_table, issue.block_table.size(), issue.block_table.begin());
  if (source.entry_count) {
    issue.entry_offsets.assign(source.entry_offsets, source.entry_offsets + source.entry_count);
    issue.entry_kinds.assign(source.entry_kinds, source.entry_kinds + source.entry_count);
  }
  if (source.contents_size)
    issue.contents_text.assign(source.contents_text, source.contents_text + source.contents_size);
  // Entries beyond the directory's fixed size are dropped: 70 cels for 64 slots would copy 64.
  const std::size_t cels = std::min(source.cel_count, issue.cel_directory.size());
  for (std::size_t i = 0; i < cels; ++i) {
    // Copies the full field width and adds no terminator, so the source name must have at least
    // that many bytes.
    std::memcpy(issue.cel_directory[i].name.data(), source.cels[i].name,
                issue.cel_directory[i].name.size());
    issue.cel_directory[i].offset = source.cels[i].offset;
  }
  for (std::size_t i = 0; i < source.table_count; ++i) {
    const RawTable& t = source.tables[i];
    issue.tables.push_back({t.name, std::vector<uint8_t>(t.bytes, t.bytes + t.size)});
  }
  // Sections of the other subsystems parse their named tables here, one line each.
  // [display]
  display::load_display_tables(issue);
  // [reader]
  reader::load_reader_tables(issue);
  return issue;
}

// The first match wins, and the pointer is valid only while issue.tables is neither destroyed nor
// reallocated.
const NamedTable* find_table(const IssueData& issue, std::string_view name) {
  for (const NamedTable& t : issue.tables)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace data
