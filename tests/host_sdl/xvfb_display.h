// SPDX-License-Identifier: MIT
// A display for the window tests: a private Xvfb server when Xvfb is
// installed (so no window opens on the desk of whoever runs the tests), else
// the display the tests were started on, else none (the tests skip).
#pragma once
#include <sys/types.h>

#include <string>

namespace testing_support {

class TestDisplay {
 public:
  TestDisplay();
  ~TestDisplay();
  TestDisplay(const TestDisplay&) = delete;
  TestDisplay& operator=(const TestDisplay&) = delete;

  bool available() const { return available_; }
  // Why there is no display, for the skip message.
  const std::string& reason() const { return reason_; }

 private:
  bool start_xvfb();

  pid_t xvfb_ = -1;
  bool available_ = false;
  std::string reason_;
};

}  // namespace testing_support
