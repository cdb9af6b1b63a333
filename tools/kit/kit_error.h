// SPDX-License-Identifier: MIT
// The one error type of the authoring kit: a message that already names the
// file (and, for texts, the line and column) it is about.
#pragma once
#include <stdexcept>
#include <string>

namespace kit {

struct KitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "FILE:LINE:COL: what", the form compilers use, so editors can jump there.
inline std::string where(const std::string& file, int line, int column) {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column);
}

[[noreturn]] inline void fail(const std::string& message) {
  throw KitError(message);
}

}  // namespace kit
