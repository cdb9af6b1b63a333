// SPDX-License-Identifier: MIT
// The issue manifest: a plain-text list of the payload files that make one
// issue (format in docs/issue-format.md).
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pack {

enum class EntryKind : uint8_t { None = 0, Article = 1, Picture = 2 };

struct ManifestEntry {
  uint32_t line = 0;  // contents line = entry number
  EntryKind kind = EntryKind::None;
  std::filesystem::path file;
  int manifest_line = 0;
};

struct ManifestCel {
  std::string name;  // base name as written, without ".CEL"
  std::filesystem::path file;
  int manifest_line = 0;
};

struct ManifestTable {
  std::string name;
  std::filesystem::path file;
  int manifest_line = 0;
};

// The single-stream blocks, by archive block number (0 and 2 hold many).
inline constexpr std::array<const char*, 8> kBlockKeywords = {
    nullptr, "interface", nullptr, "title1", "title2", "module1", "module2", "backdrop"};

struct Manifest {
  std::filesystem::path path;  // the manifest itself; payload paths are relative to its folder
  std::filesystem::path contents;
  std::vector<ManifestEntry> entries;           // sorted by line
  std::vector<ManifestCel> cels;                // directory order
  std::array<std::filesystem::path, 8> blocks;  // the single streams; empty for 0 and 2
  std::vector<ManifestTable> tables;
};

// One reason an issue is refused (or, for a warning, only told): the file it is
// about and the rule it breaks.
struct Problem {
  std::string file;
  std::string rule;
  bool warning = false;
};

std::string describe(const Problem& problem);

// Parses manifest text; `path` names it in messages and anchors relative paths.
// Problems go to `problems`; the result is usable only when none was added.
Manifest parse_manifest(const std::string& text, const std::filesystem::path& path,
                        std::vector<Problem>& problems);

}  // namespace pack
