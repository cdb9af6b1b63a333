// SPDX-License-Identifier: MIT
#include "pc/trace.h"

#include <cstdarg>

namespace pc {

// Writes each trace line to an open file, a memory list or both.
Trace::~Trace() {
  if (file_) std::fclose(file_);
}

bool Trace::open(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  // Capture keeps tracing on even when the open fails and returns false.
  on_ = file_ != nullptr || capture_;
  return file_ != nullptr;
}

void Trace::line(const std::string& text) {
  if (file_) {
    std::fputs(text.c_str(), file_);
    std::fputc('\n', file_);
  }
  if (capture_) lines_.push_back(text);
}

void Trace::printf(const char* format, ...) {
  if (!on()) return;
  char buf[512];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 511 characters plus the terminator.
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  line(buf);
}

}  // namespace pc
