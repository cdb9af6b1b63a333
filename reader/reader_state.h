// SPDX-License-Identifier: MIT
// The reader's variables (contents page, highlight, article page, text colour, mouse state).
#pragma once
#include <cstdint>

namespace reader {

struct ReaderState {};

}  // namespace reader
