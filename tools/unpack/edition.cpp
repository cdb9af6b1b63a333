// SPDX-License-Identifier: MIT
#include "tools/unpack/edition.h"

namespace issue_out {

Folder make_edition(const IssueImage&, const data::IssueData&, bool) {
  throw IssueOutError("the edition is not written yet");
}

}  // namespace issue_out
