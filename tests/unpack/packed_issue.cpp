// SPDX-License-Identifier: MIT
#include "tests/unpack/packed_issue.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tools/kit/issue_build.h"
#include "tools/kit/utf8_text.h"
#include "tools/pack/checks.h"
#include "tools/pack/issue.h"
#include "tools/pack/layout.h"
#include "tools/pack/manifest.h"

namespace unpack_test {

// Turns a manifest into the tables and file image that a reader would carry, gathering the
// problems of parsing, reading and checking in one list before it decides whether to pack.
// Problems that are not warnings fail the running test, and errors give back a default
// PackedReader, so an empty `file` tells a caller that packing was refused. A kit folder is first
// built into `work`, and the manifest.txt found there then takes the same path.
PackedReader pack_manifest(const std::string& manifest_path) {
  std::vector<pack::Problem> problems;
  const pack::Manifest manifest =
      pack::parse_manifest(kit::read_file(manifest_path), manifest_path, problems);
  const pack::Issue issue = pack::read_issue(manifest, problems);
  pack::check_issue(issue, problems);
  for (const pack::Problem& p : problems)
    if (!p.warning) ADD_FAILURE() << pack::describe(p);
  if (pack::has_errors(problems)) return {};
  const pack::PackedIssue packed = pack::pack_issue(issue);
  PackedReader r;
  r.data.block_table = packed.block_table;
  r.data.entry_offsets = packed.entry_offsets;
  r.data.entry_kinds = packed.entry_kinds;
  r.data.contents_text = packed.contents_text;
  // At most 64 cels are copied and later ones are left out. Twelve bytes of each name are taken as
  // they are, with no terminator added.
  for (size_t i = 0; i < packed.cels.size() && i < 64; ++i) {
    std::memcpy(r.data.cel_directory[i].name.data(), packed.cels[i].name.data(), 12);
    r.data.cel_directory[i].offset = packed.cels[i].offset;
  }
  for (const pack::IssueTable& t : packed.tables)
    r.data.tables.push_back({t.name, t.payload.bytes});
  // The archive has to stay last in the file: the damage test finds its start by counting back
  // from the end.
  r.file.assign(100, 0x90);  // the program's own bytes before the archive
  r.file.insert(r.file.end(), packed.archive.begin(), packed.archive.end());
  return r;
}

PackedReader pack_kit_folder(const std::string& folder, const std::string& work) {
  kit::build_issue(folder, work);
  return pack_manifest(work + "/manifest.txt");
}

}  // namespace unpack_test
