// SPDX-License-Identifier: MIT
// An issue written out as a kit folder (docs/authoring.md) that mp64kit
// builds back into the same payloads: outline.txt in contents order, the
// contents and the articles kept as laid out, pictures and portraits as
// palette PNGs, modules, the built-in tables.
#pragma once
#include <string>
#include <vector>

#include "tools/unpack/issue_image.h"

namespace issue_out {

struct OutFile {
  std::string path;  // relative, "/" separated
  std::string bytes;
};
using Folder = std::vector<OutFile>;

Folder make_kit_folder(const IssueImage& image);

// Shared with the edition: the UTF-8 of font bytes, and an entry's title and
// author as its contents line shows them.
std::string font_utf8(const std::string& bytes);
struct EntryNames {
  std::string title, author;  // UTF-8; author empty for pictures
};
EntryNames entry_names(const IssueImage& image, int line);
std::string contents_line(const IssueImage& image, int line);  // font bytes, no CR LF
// The title of module 1 or 2 as the music chooser's menu shows it.
std::string module_title(const IssueImage& image, int module);

}  // namespace issue_out
