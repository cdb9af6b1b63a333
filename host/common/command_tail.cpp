// SPDX-License-Identifier: MIT
#include "host/common/command_tail.h"

namespace host {

std::string command_tail_from_words(const std::vector<std::string>& words) {
  std::string tail;
  for (const std::string& w : words) tail += " " + w;
  return tail;
}

std::string command_tail_from_typed(const std::string& line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  // The search begins at the program name, so leading blanks cannot end it, and the separator
  // stays in the tail: "  A B" stops at index 3 and gives " B".
  size_t end = line.find_first_of(" \t/,;=+", start);
  return end == std::string::npos ? std::string() : line.substr(end);
}

}  // namespace host
