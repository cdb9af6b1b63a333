// SPDX-License-Identifier: MIT
// The DOS command tail, as COMMAND.COM passes it in the PSP.
#pragma once
#include <string>
#include <vector>

namespace host {

// From the words after the program name: a blank, then the words joined by
// blanks (no words: an empty tail). "MP#64.EXE M" gives " M".
std::string command_tail_from_words(const std::vector<std::string>& words);

// From a whole command line as typed at the DOS prompt: the program name ends
// at the first blank, tab, slash, comma, semicolon, equals or plus sign, and
// the tail is everything after it. "MP#64.EXE/M" gives "/M".
std::string command_tail_from_typed(const std::string& line);

}  // namespace host
