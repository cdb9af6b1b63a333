// SPDX-License-Identifier: MIT
// Any text as a headless script: either steps that name real script lines and
// times a run can reach, or one message that names the script line at fault.
#include <algorithm>
#include <string>

#include "host/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto steps = host::parse_script(text, error);
  if (!steps) {
    if (error.rfind("line ", 0) != 0) __builtin_trap();
    return 0;
  }
  const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
  int last_line = 0;
  for (const host::ScriptStep& s : *steps) {
    if (s.line < 1 || s.line > lines || s.line < last_line) __builtin_trap();
    if (s.duration < 0) __builtin_trap();
    if (s.kind == host::ScriptStep::Kind::Shot && s.path.empty()) __builtin_trap();
    last_line = s.line;
  }
  return 0;
}
