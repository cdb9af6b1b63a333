// SPDX-License-Identifier: MIT
// Any text as a headless script: either steps that name real script lines and
// times a run can reach, or one message that names the script line at fault
// (or says the script is too large). Inputs of any size: besides the bytes as
// they come, the bytes after the first two are repeated to a length those two
// choose (up to 2 MB), so long lines, huge texts and scripts past the 1 MB
// limit are reached without a large corpus.
#include <algorithm>
#include <string>

#include "host/headless/script.h"

namespace {

void check(const std::string& text) {
  std::string error;
  const auto steps = host::parse_script(text, error);
  if (!steps) {
    const bool too_large = error.rfind("the script is larger than ", 0) == 0;
    if (error.rfind("line ", 0) != 0 && !too_large) __builtin_trap();
    if (too_large != (text.size() > host::kMaxScriptSize)) __builtin_trap();
    return;
  }
  if (text.size() > host::kMaxScriptSize) __builtin_trap();
  if (steps->size() > host::kMaxScriptSteps + 2 * host::kMaxScriptLine) __builtin_trap();
  const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
  int last_line = 0;
  size_t line_start = 0;
  for (const host::ScriptStep& s : *steps) {
    if (s.line < 1 || s.line > lines || s.line < last_line) __builtin_trap();
    if (s.duration < 0) __builtin_trap();
    if (s.kind == host::ScriptStep::Kind::Shot && s.path.empty()) __builtin_trap();
    last_line = s.line;
  }
  // Every accepted line is at most the longest a script may have.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == '\n') {
      if (i - line_start > host::kMaxScriptLine) __builtin_trap();
      line_start = i + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  check(std::string(reinterpret_cast<const char*>(data), size));
  if (size > 2) {
    const size_t target = (size_t(data[0]) << 8 | data[1]) * 32;  // 0 to 2 MB
    const std::string unit(reinterpret_cast<const char*>(data + 2), size - 2);
    std::string big;
    big.reserve(target + unit.size());
    while (big.size() < target) big += unit;
    if (big.size() > size) check(big);
  }
  return 0;
}
