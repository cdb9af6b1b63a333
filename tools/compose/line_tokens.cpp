// SPDX-License-Identifier: MIT
#include "tools/compose/line_tokens.h"

namespace compose {

namespace {

// Cuts a line into words after removing its comment, with '\r' treated as a blank so that lines
// ending in CRLF read the same. Both functions follow quotes, which keeps a '#' or a blank inside
// them as text.
bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

std::string strip_comment(const std::string& line) {
  bool in_quote = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') in_quote = !in_quote;
    // A '#' right after a '|' also starts a comment, as a cell may begin there; in "C#4" it
    // follows a letter and stays.
    if (!in_quote && line[i] == '#' && (i == 0 || blank(line[i - 1]) || line[i - 1] == '|'))
      return line.substr(0, i);
  }
  return line;
}

std::vector<Token> split_words(const std::string& raw, const SourcePos& line_at) {
  const std::string line = strip_comment(raw);
  std::vector<Token> words;
  size_t i = 0;
  while (i < line.size()) {
    if (blank(line[i])) {
      ++i;
      continue;
    }
    Token t;
    t.column = int(i) + 1;
    // Quoted parts may hold blanks; the quotes themselves are not kept.
    while (i < line.size() && !blank(line[i])) {
      if (line[i] == '"') {
        const size_t close = line.find('"', i + 1);
        // The column counts within the text passed in, without adding line_at.column.
        if (close == std::string::npos)
          throw ComposeError({line_at.file, line_at.line, int(i) + 1},
                             "a quoted text without its end");
        t.text += line.substr(i + 1, close - i - 1);
        t.quoted = true;
        i = close + 1;
      } else {
        t.text += line[i++];
      }
    }
    words.push_back(t);
  }
  return words;
}

}  // namespace compose
