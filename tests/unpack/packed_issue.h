// SPDX-License-Identifier: MIT
// An issue packed in memory from a manifest, as a reader would carry it: its
// built-in tables and a file that ends in the archive.
#pragma once
#include <string>
#include <vector>

#include "data/issue_data.h"

namespace unpack_test {

struct PackedReader {
  data::IssueData data;
  std::vector<uint8_t> file;  // some bytes of "program", then the archive
};

// Fails the running test (and returns an empty issue) when the manifest is refused.
PackedReader pack_manifest(const std::string& manifest_path);

// Converts a kit folder with mp64kit into `work`, then packs it.
PackedReader pack_kit_folder(const std::string& folder, const std::string& work);

}  // namespace unpack_test
