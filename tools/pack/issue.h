// SPDX-License-Identifier: MIT
// An issue with its payloads read into memory: what the checks look at and the
// layout packs.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/manifest.h"

namespace pack {

using Bytes = std::vector<uint8_t>;

struct Payload {
  std::string file;  // for messages
  Bytes bytes;
};

struct IssueEntry {
  uint32_t line = 0;
  EntryKind kind = EntryKind::None;
  Payload payload;
};

struct IssueCel {
  std::string name;  // base name as the manifest gives it
  Payload payload;
};

struct IssueTable {
  std::string name;
  Payload payload;
};

struct Issue {
  std::string manifest;  // the manifest's path, for messages
  Payload contents;
  std::vector<IssueEntry> entries;  // ascending line
  std::vector<IssueCel> cels;
  std::array<Payload, 8> blocks;  // single-stream blocks; 0 and 2 unused
  std::vector<IssueTable> tables;
};

// Reads every file the manifest names; a file that cannot be read is a problem.
Issue read_issue(const Manifest& manifest, std::vector<Problem>& problems);

bool read_file(const std::string& path, Bytes& out);
bool write_file(const std::string& path, const Bytes& bytes);

}  // namespace pack
