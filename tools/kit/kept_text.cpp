// SPDX-License-Identifier: MIT
#include "tools/kit/kept_text.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "tools/kit/article.h"
#include "tools/kit/contents.h"
#include "tools/kit/cp437.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/utf8_text.h"

namespace kit {

namespace {

using article_byte::kEmphasis;
using article_byte::kHeading;
using article_byte::kNormal;
using article_byte::kPortrait;

// Converts kept sources to the reader's bytes and back. Towards bytes, the decoded lines go
// through parse_line, which resolves escapes and emphasis and maps the other characters to font
// bytes. Towards text, split_crlf cuts the lines, portrait_form and heading_form pick out those a
// directive can rebuild exactly, and escaped spells the rest. Both directions share heading_pad,
// the portrait name rule and the emphasis state at page starts, so a change to one side needs its
// match on the other.
int hex_digit(char32_t c) {
  if (c >= U'0' && c <= U'9') return int(c - U'0');
  if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
  if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
  return -1;
}

// One line's characters as bytes from `from` on. With `markup`, * toggles
// emphasis (`open` carries the state) and \* is a plain *. `visible` counts
// the bytes that take room.
std::string parse_line(const std::u32string& t, size_t from, const std::string& file, int line,
                       bool markup, bool& open, int* visible = nullptr) {
  std::string out;
  int room = 0;
  for (size_t i = from; i < t.size(); ++i) {
    const char32_t c = t[i];
    // A backslash that begins no known escape, or ends the line, falls through and is converted
    // like any other character.
    if (c == U'\\' && i + 1 < t.size()) {
      const char32_t n = t[i + 1];
      if (n == U'\\' || (markup && n == U'*')) {
        out += char(n);
        ++room, ++i;
        continue;
      }
      // \x2A gives 2*16+10 = 42, the byte of a star, without toggling emphasis. The loop's own ++i
      // completes the skip over four characters.
      if (n == U'x' && i + 3 < t.size() && hex_digit(t[i + 2]) >= 0 && hex_digit(t[i + 3]) >= 0) {
        out += char(hex_digit(t[i + 2]) * 16 + hex_digit(t[i + 3]));
        ++room, i += 3;
        continue;
      }
    }
    if (markup && c == U'*') {
      // Emphasis bytes take no room, so they stay out of `room`; otherwise a heading with emphasis
      // would be centred too far left.
      out += open ? kNormal : kEmphasis;
      open = !open;
      continue;
    }
    const std::string b = to_font_bytes(c, file, line, int(i) + 1);
    out += b;
    room += int(b.size());
  }
  if (visible) *visible = room;
  return out;
}

// Spells one byte so that parse_line reads the same byte back. The backslash comes first because
// it introduces the escapes; a control byte such as 0Dh ends up as \x0D.
std::string escaped(unsigned char b, bool markup) {
  if (b == '\\') return "\\\\";
  if (markup && b == '*') return "\\*";
  if (plain_font_byte(b)) return to_utf8(std::u32string(1, font_char(b)));
  char code[8];
  std::snprintf(code, sizeof code, "\\x%02X", unsigned(b));
  return code;
}

// The result has at least one element: the piece after the last CR LF, empty if the bytes end in
// one. Callers rely on that when they use back(). A lone CR or LF stays inside its line.
std::vector<std::string> split_crlf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t pos = 0;
  for (;;) {
    const size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(pos, end - pos));
    pos = end + 2;
  }
  lines.push_back(bytes.substr(pos));
  return lines;
}

bool portrait_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Rounds down: with 76 columns, three visible bytes get (76-3)/2 = 36 blanks. Text as wide as the
// page or wider gets none.
int heading_pad(int visible) {
  return std::max(0, (kArticleColumns - visible) / 2);
}

// "C blanks, FDh, NAME.CEL": the name, and the column in `column`.
bool portrait_form(const std::string& l, std::string& name, size_t& column) {
  column = l.find_first_not_of(' ');
  // An empty or all-blank line has no column, so npos must be tested before indexing. The limit of
  // 999 matches the three digits that @portrait accepts.
  if (column == std::string::npos || column > 999 || l[column] != kPortrait) return false;
  name = l.substr(column + 1);
  if (name.size() < 5 || name.compare(name.size() - 4, 4, ".CEL") != 0) return false;
  name.resize(name.size() - 4);
  if (name.empty() || name.size() > 8) return false;
  // Lower case is refused because @portrait upper-cases its name, and the bytes would come back
  // changed.
  for (char c : name)
    if (!portrait_name_char(c)) return false;
  return true;
}

// "ABh, blanks, text, ACh" with the text centred as a heading line centres it.
bool heading_form(const std::string& l, std::string& text) {
  if (l.size() < 3 || l[0] != kHeading || l.back() != kNormal) return false;
  const std::string inner = l.substr(1, l.size() - 2);
  const size_t pad = inner.find_first_not_of(' ');
  if (pad == std::string::npos) return false;
  text = inner.substr(pad);
  // With these bytes ruled out, each remaining byte counts as visible, so text.size() is the width
  // that heading_pad expects.
  for (char c : text)
    if (c == kHeading || c == kNormal || c == kEmphasis) return false;
  // With one blank more or fewer, "# " would not give the same bytes, so such a line is written
  // character by character instead.
  return int(pad) == heading_pad(int(text.size()));
}

}  // namespace

bool plain_font_byte(unsigned char byte) {
  if (byte < 0x20 || byte == '\\' || is_format_byte(byte)) return false;
  const char32_t c = font_char(byte);
  // If two bytes show the same character, only the one font_place returns is plain; the other
  // needs \xHH to survive.
  return c != 0 && font_place(c) == byte;
}

std::string kept_article_bytes(const std::string& utf8, const std::string& file) {
  std::vector<std::string> lines;
  bool open = false, noend = false;
  for (const SourceLine& src : decode_utf8_lines(utf8, file)) {
    const std::u32string& t = src.text;
    // Tested first, so a comment adds no line to the page and may even follow @noend.
    if (!t.empty() && t[0] == U'%') continue;
    if (noend) fail(where(file, src.number, 1) + ": text after @noend");
    if (t == U"@noend") {
      noend = true;
      continue;
    }
    if (t == U"@page") {
      while (lines.size() % kLinesPerPage != 0) lines.emplace_back();
      continue;
    }
    if (lines.size() % kLinesPerPage == 0) open = false;  // every page starts plain
    if (t.rfind(U"@portrait", 0) == 0) {
      std::vector<std::string> args;
      std::string word;
      // The added blank closes the last word.
      for (char32_t c : t.substr(9) + U" ") {
        if (c == U' ') {
          if (!word.empty()) args.push_back(word), word.clear();
        } else {
          // A '?' passes neither the name check nor the digit check, so non-ASCII input ends in
          // the usage fault.
          word += c < 0x80 ? char(c) : '?';
        }
      }
      bool ok = args.size() == 2 && !args[0].empty() && args[0].size() <= 8 && !args[1].empty() &&
                args[1].size() <= 3 && args[1].find_first_not_of("0123456789") == std::string::npos;
      if (ok)
        for (char& c : args[0]) {
          c = char(std::toupper(uint8_t(c)));
          ok = ok && portrait_name_char(c);
        }
      if (!ok) fail(where(file, src.number, 1) + ": usage: @portrait NAME COLUMN");
      lines.push_back(std::string(size_t(std::stoi(args[1])), ' ') + kPortrait + args[0] + ".CEL");
      continue;
    }
    if (t.rfind(U"# ", 0) == 0) {
      // A heading has its own emphasis state and ends in ACh, so the lines after it start plain.
      bool heading_open = false;
      int visible = 0;
      const std::string text = parse_line(t, 2, file, src.number, true, heading_open, &visible);
      lines.push_back(kHeading + std::string(size_t(heading_pad(visible)), ' ') + text + kNormal);
      open = false;
      continue;
    }
    lines.push_back(parse_line(t, 0, file, src.number, true, open));
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += lines[i];
    if (!noend || i + 1 < lines.size()) out += "\r\n";
  }
  if (!noend) out += char(0x1A);
  return out;
}

std::string kept_article_text(const std::string& bytes) {
  std::vector<std::string> lines = split_crlf(bytes);
  // Only a 1Ah standing alone after the last CR LF is the normal ending. Anywhere else it is kept
  // as \x1A and the text gets @noend.
  const bool noend = lines.back() != "\x1A";
  if (!noend) lines.pop_back();
  std::string out;
  bool open = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (i % kLinesPerPage == 0) {
      open = false;
      if (i > 0) out += "@page\n";
    }
    std::string name, text;
    size_t column = 0;
    if (portrait_form(l, name, column)) {
      out += "@portrait " + name + " " + std::to_string(column) + "\n";
      continue;
    }
    if (heading_form(l, text)) {
      out += "# ";
      for (char c : text) out += escaped(uint8_t(c), true);
      out += "\n";
      open = false;
      continue;
    }
    std::string line;
    for (size_t k = 0; k < l.size(); ++k) {
      const auto b = uint8_t(l[k]);
      // Only a byte that really changes the state becomes a star; a repeated ADh or ACh is
      // escaped, which keeps the toggles in step with parse_line.
      if (b == 0xAD && !open) {
        line += "*", open = true;
      } else if (b == 0xAC && open) {
        line += "*", open = false;
      } else if (k == 0 && (b == '#' || b == '@' || b == '%')) {
        line += b == '#' ? "\\x23" : b == '@' ? "\\x40" : "\\x25";
      } else {
        line += escaped(b, true);
      }
    }
    out += line + "\n";
  }
  if (noend) out += "@noend\n";
  return out;
}

std::string kept_contents_bytes(const std::string& utf8, const std::string& file) {
  std::string out;
  for (const SourceLine& src : decode_utf8_lines(utf8, file)) {
    bool open = false;
    const std::string line = parse_line(src.text, 0, file, src.number, false, open);
    // Counts bytes after the escapes are resolved, so \xHH is one, and leaves out the CR LF added
    // below.
    if (line.size() != size_t(kContentsWidth))
      fail(where(file, src.number, 1) + ": a contents line of " + std::to_string(line.size()) +
           " bytes; every line has " + std::to_string(kContentsWidth));
    out += line + "\r\n";
  }
  return out;
}

std::string kept_contents_text(const std::string& bytes) {
  std::vector<std::string> lines = split_crlf(bytes);
  // Text ending in CR LF leaves an empty last piece, which would otherwise come out as an extra
  // contents line.
  if (lines.back().empty()) lines.pop_back();
  std::string out;
  for (const std::string& l : lines) {
    for (char c : l) out += escaped(uint8_t(c), false);
    out += "\n";
  }
  return out;
}

}  // namespace kit
