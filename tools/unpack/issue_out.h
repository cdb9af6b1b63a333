// SPDX-License-Identifier: MIT
// The reader's --unpack and --edition: the issue it carries written out as a
// kit folder or as static web pages.
#pragma once
#include <string>

#include "data/issue_data.h"

namespace issue_out {

enum class Product { KitFolder, Edition };

struct Request {
  Product product = Product::KitFolder;
  std::string dir;           // new or empty
  std::string archive_file;  // the MP#64.EXE the archive is read from
  bool unlocked = false;     // the edition: the hidden page too
};

// Prints what it did or why it could not; 0 done, 2 refused (folder, archive).
int run(const Request& request, const data::IssueData& issue);

}  // namespace issue_out
