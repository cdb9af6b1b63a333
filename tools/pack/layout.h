// SPDX-License-Identifier: MIT
// The archive's layout: every payload imploded and laid out in its block, and
// the tables that locate the streams.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/issue.h"

namespace pack {

struct PackedCel {
  std::string name;     // 12 bytes, "NAME    .CEL"
  uint32_t offset = 0;  // from the start of block 2
};

struct PackedIssue {
  Bytes archive;
  std::array<int32_t, 8> block_table{};  // -archive size, then the starts of blocks 1 to 7
  std::vector<uint32_t> entry_offsets;   // one per contents line
  std::vector<uint8_t> entry_kinds;
  Bytes contents_text;  // with its NUL
  std::vector<PackedCel> cels;
  std::vector<IssueTable> tables;
  std::array<uint32_t, 8> block_bytes{};  // compressed size of each block
  uint64_t payload_bytes = 0;             // all streams before compression
};

// Implodes one payload as the reader's explode expects it: plain literals, 4 KB dictionary.
Bytes implode_stream(const Bytes& payload);

// Blocks 0 and 2 start with "MP"; their streams follow back to back in table
// order (entries by ascending line, CELs in directory order).
PackedIssue pack_issue(const Issue& issue);

}  // namespace pack
