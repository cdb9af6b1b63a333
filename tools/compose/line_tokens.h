// SPDX-License-Identifier: MIT
// Splits one line of the notation into words with their columns. A word is a
// run of non-blank characters, in which "quoted parts" may hold blanks (the
// quotes are dropped); a '#' that begins a word
// starts a comment (so C#4 is a word, "# x" a comment).
#pragma once
#include <string>
#include <vector>

#include "tools/compose/compose_error.h"

namespace compose {

struct Token {
  std::string text;
  int column = 0;       // 1-based, of the first character
  bool quoted = false;  // the word had a quoted part
};

// Throws ComposeError for an unterminated quote.
std::vector<Token> split_words(const std::string& line, const SourcePos& line_at);

// The line with its comment removed (quotes respected).
std::string strip_comment(const std::string& line);

}  // namespace compose
