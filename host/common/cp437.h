// SPDX-License-Identifier: MIT
// UTF-8 text as code page 437 bytes, for typed text.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host {

// nullopt when the text is not UTF-8 or has a character code page 437 lacks.
// The Hungarian letters that code page 437 lacks become the nearest letters
// it has, as the magazine writes them: ő as ô, ű as û, Á as Å.
std::optional<std::string> utf8_to_cp437(std::string_view utf8);

}  // namespace host
