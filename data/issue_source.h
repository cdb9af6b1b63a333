// SPDX-License-Identifier: MIT
// The issue's built-in tables as the packer generates them: constant arrays in
// the executable's data. `load_issue` turns them into `IssueData` once, at the
// first call of `linked_issue`.
#pragma once
#include <cstddef>
#include <cstdint>

#include "data/issue_data.h"

namespace data {

struct RawCel {
  const char* name;  // 12 characters, "NAME    .CEL"
  uint32_t offset;   // from the start of archive block 2
};

struct RawTable {
  const char* name;
  const uint8_t* bytes;
  std::size_t size;
};

struct IssueSource {
  const int32_t* block_table;  // 8 values
  const uint32_t* entry_offsets;
  const uint8_t* entry_kinds;
  std::size_t entry_count;
  const uint8_t* contents_text;  // NUL included
  std::size_t contents_size;
  const RawCel* cels;
  std::size_t cel_count;  // at most 64; the rest of the directory stays zero
  const RawTable* tables;
  std::size_t table_count;
};

IssueData load_issue(const IssueSource& source);

}  // namespace data
