// SPDX-License-Identifier: MIT
#include "tools/unpack/issue_image.h"

#include <algorithm>

#include "dcl/explode.h"

namespace issue_out {

namespace {

// The tables give a start but no length, so the decompressor is handed everything up to the
// archive's end and stops where the stream does.
Bytes explode_at(const Bytes& archive, int64_t offset, const std::string& what) {
  // Tested as signed 64-bit before any pointer is formed, so a negative offset is refused instead
  // of wrapping.
  if (offset < 0 || offset >= int64_t(archive.size()))
    throw IssueOutError("damaged archive: " + what + " starts at " + std::to_string(offset) +
                        ", outside the archive's " + std::to_string(archive.size()) + " bytes");
  Bytes out;
  const int r = dcl::explode_buffer(archive.data() + offset, archive.size() - size_t(offset), out);
  if (r != dcl::kExplodeOk)
    throw IssueOutError("damaged archive: " + what + " at offset " + std::to_string(offset) +
                        " does not decompress (" + dcl::explode_result_name(r) + ")");
  return out;
}

}  // namespace

IssueImage read_issue_image(const data::IssueData& issue, const Bytes& file) {
  // The table holds the length negated: -5000 means the last 5000 bytes of the file.
  const int64_t size = -int64_t(issue.block_table[0]);
  if (size <= 0 || size > int64_t(file.size()))
    throw IssueOutError("damaged archive: the program expects " + std::to_string(size) +
                        " archive bytes at the end of a file of " + std::to_string(file.size()));
  const Bytes archive(file.end() - size, file.end());
  IssueImage image;
  image.contents = issue.contents_text;
  if (!image.contents.empty() && image.contents.back() == 0) image.contents.pop_back();
  for (size_t line = 0; line < issue.entry_kinds.size(); ++line) {
    const uint8_t kind = issue.entry_kinds[line];
    // Both entry tables are indexed by contents line; kind 0 is a line without an entry.
    if (kind == 0) continue;
    // A line past the end of the offsets counts as offset 0, which is refused below.
    const uint32_t offset = line < issue.entry_offsets.size() ? issue.entry_offsets[line] : 0;
    const std::string what = "entry " + std::to_string(line);
    if (offset == 0) throw IssueOutError("damaged tables: " + what + " has no stream");
    image.entries.push_back({int(line), kind, explode_at(archive, offset, what)});
  }
  for (const data::CelEntry& c : issue.cel_directory) {
    // An unused directory slot.
    if (c.name[0] == 0) continue;
    std::string name(c.name.begin(), c.name.end());
    // Cuts the extension and the padding: "FACE.CEL" gives "FACE".
    name = name.substr(0, name.find_first_of(" ."));
    // Portrait offsets count from block_table[2], while entry offsets count from the start of the
    // archive.
    image.cels.push_back(
        {name, explode_at(archive, int64_t(issue.block_table[2]) + c.offset, "portrait " + name)});
  }
  // Indexed like the block table. Slots 0 and 2 have no name because they hold the archive length
  // and the portrait base, not streams.
  static const char* const kBlockNames[8] = {nullptr,    "the interface", nullptr,
                                             "title 1",  "title 2",       "module 1",
                                             "module 2", "the backdrop"};
  for (size_t b = 1; b < 8; ++b)
    if (kBlockNames[b]) image.blocks[b] = explode_at(archive, issue.block_table[b], kBlockNames[b]);
  image.tables = issue.tables;
  return image;
}

int contents_columns(const IssueImage& image) {
  int lines = 0;
  // Carriage returns are counted, and the division drops an unfinished column: 130 lines make 6
  // columns.
  for (uint8_t b : image.contents) lines += b == 0x0D;
  return lines / 20;
}

int hidden_from_line(const IssueImage& image) {
  // As the reader counts: locked, its last page is 2k - 8 (in steps of 4 a
  // page), never below the first; an issue of one page hides nothing.
  const int columns = contents_columns(image);
  const int shown_pages = std::max(0, 2 * columns - 8) / 4 + 1;
  return std::min(columns * 20, shown_pages * 40);
}

}  // namespace issue_out
