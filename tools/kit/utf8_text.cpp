// SPDX-License-Identifier: MIT
#include "tools/kit/utf8_text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/common/whole_file.h"
#include "tools/kit/cp437.h"
#include "tools/kit/kit_error.h"

namespace kit {

// Turns source bytes into numbered lines of Unicode characters, characters into UTF-8 or font
// bytes, and whole files into strings and back. The decoder walks the bytes once, keeping the line
// and column as it goes, so that a refusal can name the place. to_font_bytes takes such a position
// from its caller for the same purpose, and uses to_utf8 to show the character it refuses. Errors
// leave through fail().
std::vector<SourceLine> decode_utf8_lines(const std::string& bytes, const std::string& file,
                                          int first_line) {
  std::vector<SourceLine> lines;
  SourceLine current{{}, first_line};
  size_t i = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) i = 3;
  int column = 1;
  while (i < bytes.size()) {
    const auto b = uint8_t(bytes[i]);
    if (b == '\n') {
      // Only a CR right before the LF belongs to the line end; one elsewhere stays in the text.
      if (!current.text.empty() && current.text.back() == U'\r') current.text.pop_back();
      lines.push_back(current);
      current = SourceLine{{}, current.number + 1};
      column = 1;
      ++i;
      continue;
    }
    int extra = 0;
    char32_t c = 0;
    if (b < 0x80)
      c = b;
    else if ((b & 0xE0) == 0xC0) {
      // The lead byte gives the top bits and each later byte six more: C5 91 is 5, then 5 << 6 |
      // 0x11 = 0x151, which is ő.
      c = b & 0x1F;
      extra = 1;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      extra = 2;
    } else if ((b & 0xF8) == 0xF0) {
      c = b & 0x07;
      extra = 3;
    } else
      fail(where(file, current.number, column) + ": not UTF-8 (byte " + std::to_string(b) + ")");
    if (i + size_t(extra) >= bytes.size())
      fail(where(file, current.number, column) + ": UTF-8 sequence cut short");
    for (int k = 1; k <= extra; ++k) {
      const auto cont = uint8_t(bytes[i + size_t(k)]);
      if ((cont & 0xC0) != 0x80) fail(where(file, current.number, column) + ": not UTF-8");
      c = (c << 6) | (cont & 0x3F);
    }
    // Only the shortest form is UTF-8: C0 AF is not "/"; nor are surrogates.
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
      fail(where(file, current.number, column) + ": not UTF-8 (an overlong or invalid sequence)");
    i += size_t(extra) + 1;
    current.text.push_back(c);
    // Columns count characters, not bytes, and a skipped BOM takes none.
    ++column;
  }
  // A last line without a line end still counts, while a final LF adds no empty line; empty input
  // gives no lines.
  if (!current.text.empty()) {
    if (current.text.back() == U'\r') current.text.pop_back();
    lines.push_back(current);
  }
  return lines;
}

std::string read_file(const std::string& path) {
  // A folder opens as a stream of nothing: it would be an empty article.
  std::error_code ec;
  // With `ec` this call does not throw: a missing path gives false and ends in the same message.
  if (!std::filesystem::is_regular_file(path, ec)) fail(path + ": not a regular file");
  // Binary, so that the bytes arrive unchanged on systems that translate line ends.
  std::ifstream in(path, std::ios::binary);
  if (!in) fail(path + ": cannot be read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::string error;
  if (!tools::write_whole_file(path, bytes, error)) fail(error);
}

std::string to_utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    // One to four bytes by the size of the value; surrogates and values past 0x10FFFF are not
    // filtered here.
    if (c < 0x80)
      out += char(c);
    else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The font's own place wins over the plain form. A substitute may be several characters, so the
// result can be longer than one byte.
std::string to_font_bytes(char32_t c, const std::string& file, int line, int column) {
  if (const auto place = font_place(c)) return std::string(1, char(*place));
  const std::u32string plain = plain_substitute(c);
  if (!plain.empty()) {
    std::string out;
    for (char32_t p : plain) out += char(*font_place(p));
    return out;
  }
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
  // A control character is named by its code alone: a NUL would end the message.
  const std::string shown =
      c < 0x20 || c == 0x7F ? std::string() : "\"" + to_utf8(std::u32string(1, c)) + "\" ";
  fail(where(file, line, column) + ": " + shown + "(" + code +
       ") has no place in the issue's font");
}

}  // namespace kit
