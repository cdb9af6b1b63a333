// SPDX-License-Identifier: MIT
// UTF-8 source text split into lines of Unicode characters, with the positions
// that error messages name, and the conversion of such characters to the
// issue's code page 437 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

struct SourceLine {
  std::u32string text;  // without the line end
  int number = 0;       // 1-based
};

// Decodes `bytes` (a BOM is skipped; CR LF and LF both end lines). Broken
// UTF-8 is refused with the file, line and column.
std::vector<SourceLine> decode_utf8_lines(const std::string& bytes, const std::string& file,
                                          int first_line = 1);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// One character as the font's byte: its place, or the plain form of a
// typographic character. `column` is 1-based, for the message when it has none.
std::string to_font_bytes(char32_t c, const std::string& file, int line, int column);

std::string to_utf8(const std::u32string& text);

}  // namespace kit
