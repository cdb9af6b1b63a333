// SPDX-License-Identifier: MIT
#include "tools/pack/layout.h"

#include <algorithm>

#include "dcl/implode.h"
#include "tools/pack/checks.h"

namespace pack {

// Packs an issue into one archive held in memory. Each payload is imploded on its own and appended
// to the growing archive, and the archive's size just before the append becomes the stream's
// offset. pack_issue walks the blocks in number order, so offsets, block starts and block sizes
// all follow from that single pass.
Bytes implode_stream(const Bytes& payload) {
  dcl::ImplodeOptions options;
  options.dict_bytes = 4096;
  options.literal_coding = 0;
  return dcl::implode(payload.data(), payload.size(), options);
}

PackedIssue pack_issue(const Issue& issue) {
  PackedIssue out;
  Bytes& a = out.archive;
  auto append = [&](const Bytes& payload) {
    const uint32_t at = uint32_t(a.size());
    const Bytes stream = implode_stream(payload);
    a.insert(a.end(), stream.begin(), stream.end());
    out.payload_bytes += payload.size();
    return at;
  };
  auto marker = [&] {
    a.push_back('M');
    a.push_back('P');
  };

  out.contents_text = issue.contents.bytes;
  if (out.contents_text.empty() || out.contents_text.back() != 0) out.contents_text.push_back(0);
  std::size_t lines =
      std::size_t(std::count(out.contents_text.begin(), out.contents_text.end(), 0x0D));
  for (const IssueEntry& e : issue.entries) lines = std::max<std::size_t>(lines, e.line + 1);
  out.entry_offsets.assign(lines, 0);
  out.entry_kinds.assign(lines, 0);

  std::array<uint32_t, 8> starts{};
  for (std::size_t block = 0; block < 8; ++block) {
    starts[block] = uint32_t(a.size());
    if (block == 0) {
      marker();
      for (const IssueEntry& e : issue.entries) {
        out.entry_offsets[e.line] = append(e.payload.bytes);
        out.entry_kinds[e.line] = uint8_t(e.kind);
      }
    } else if (block == 2) {
      marker();
      for (const IssueCel& c : issue.cels) {
        const uint32_t at = append(c.payload.bytes);
        // Counted from block 2's own start, so the first CEL is at 2, just after the marker; entry
        // offsets are archive positions.
        out.cels.push_back({cel_directory_name(c.name), at - starts[2]});
      }
    } else {
      append(issue.blocks[block].bytes);
    }
  }
  for (std::size_t block = 0; block < 8; ++block)
    out.block_bytes[block] =
        (block + 1 < 8 ? starts[block + 1] : uint32_t(a.size())) - starts[block];
  out.block_table[0] = -int32_t(a.size());
  for (std::size_t block = 1; block < 8; ++block) out.block_table[block] = int32_t(starts[block]);
  out.tables = issue.tables;
  return out;
}

}  // namespace pack
