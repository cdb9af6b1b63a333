// SPDX-License-Identifier: MIT
// Reads the composer's notation (docs/composer.md) into a Song. The first
// mistake ends the reading with a ComposeError naming the file, line and column.
#pragma once
#include <string>

#include "tools/compose/song.h"

namespace compose {

// `file` names the source in messages.
Song parse_song(const std::string& text, const std::string& file);

}  // namespace compose
