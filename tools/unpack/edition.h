// SPDX-License-Identifier: MIT
// The issue as static web pages: index.html with the masthead and the
// contents by section, a page per article (its lines and pages as the reader
// lays them out) and per picture, the modules as downloads, the issue's glyph
// font as a web font. No script is needed to read it.
#pragma once
#include "data/issue_data.h"
#include "tools/unpack/kit_folder.h"

namespace issue_out {

// The hidden last page's entries only when `unlocked`.
Folder make_edition(const IssueImage& image, const data::IssueData& issue, bool unlocked);

}  // namespace issue_out
