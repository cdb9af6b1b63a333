// SPDX-License-Identifier: MIT
// The one error the composer reports: what is wrong and where in the source.
#pragma once
#include <stdexcept>
#include <string>

namespace compose {

struct SourcePos {
  std::string file;
  int line = 0;    // 1-based; 0 when the error concerns the file as a whole
  int column = 0;  // 1-based; 0 when the whole line is meant
};

// "FILE:LINE:COLUMN: MESSAGE" (LINE and COLUMN left out when 0).
std::string format_error(const SourcePos& at, const std::string& message);

struct ComposeError : std::runtime_error {
  ComposeError(SourcePos where, const std::string& what)
      : std::runtime_error(format_error(where, what)), at(std::move(where)), message(what) {}
  SourcePos at;
  std::string message;
};

}  // namespace compose
