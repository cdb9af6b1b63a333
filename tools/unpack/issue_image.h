// SPDX-License-Identifier: MIT
// What an issue holds, decompressed: every stream the program's tables locate
// in the archive at the end of its file, read as a run would read it.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/issue_data.h"

namespace issue_out {

using Bytes = std::vector<uint8_t>;

// A fault of the input (a damaged archive) or of the output folder; the
// message says what and where.
struct IssueOutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ImageEntry {
  int line = 0;      // contents line = entry number
  uint8_t kind = 0;  // 1 article, 2 picture
  Bytes bytes;
};

struct ImageCel {
  std::string name;  // base name, as the directory holds it
  Bytes bytes;
};

struct IssueImage {
  Bytes contents;                   // ContentsText without its NUL
  std::vector<ImageEntry> entries;  // ascending line
  std::vector<ImageCel> cels;       // directory order
  std::array<Bytes, 8> blocks;      // the single streams: 1 and 3 to 7
  std::vector<data::NamedTable> tables;
};

// The archive is the end of `file`, as BlockTable[0] gives its length.
// Throws IssueOutError when a table points outside it or a stream does not
// decompress.
IssueImage read_issue_image(const data::IssueData& issue, const Bytes& file);

// Contents lines: complete 20-line columns, and the first line of the hidden
// last page (the reader shows it only when unlocked); the end of the last
// column when the issue has a single page and so nothing hidden.
int contents_columns(const IssueImage& image);
int hidden_from_line(const IssueImage& image);

}  // namespace issue_out
