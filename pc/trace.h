// SPDX-License-Identifier: MIT
// The trace: one line per service call and port access, in a stable text form
// (see docs/trace-format.md), so tests can assert the order of a sequence.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace pc {

class Trace {
 public:
  ~Trace();
  // One flag, since every port access asks.
  bool on() const { return on_; }
  bool open(const std::string& path);
  // Keeps lines in memory instead (for tests).
  void capture(bool enable) {
    capture_ = enable;
    on_ = file_ != nullptr || capture_;
  }
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

  void line(const std::string& text);
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  std::FILE* file_ = nullptr;
  bool capture_ = false;
  bool on_ = false;  // file_ or capture_
  std::vector<std::string> lines_;
};

}  // namespace pc
