// SPDX-License-Identifier: MIT
#include "tools/compose/compose_error.h"

namespace compose {

// Builds the position from its known parts: a column appears only after a line, and an empty file
// name becomes <input>.
std::string format_error(const SourcePos& at, const std::string& message) {
  std::string out = at.file.empty() ? std::string("<input>") : at.file;
  if (at.line > 0) {
    out += ":" + std::to_string(at.line);
    if (at.column > 0) out += ":" + std::to_string(at.column);
  }
  return out + ": " + message;
}

}  // namespace compose
