// SPDX-License-Identifier: MIT
// The archive's program-wide variables (input handle, TextBuffer, PageStartTable, sink states).
#pragma once
#include <cstdint>

namespace archive {

struct ArchiveState {};

}  // namespace archive
