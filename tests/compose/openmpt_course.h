// SPDX-License-Identifier: MIT
// Debian's libopenmpt as a second opinion on our modules (tests only): the
// course of rows it plays on the first pass, its song length, and renders.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace compose::testing {

struct CourseRow {
  int order = 0;
  int row = 0;
  double seconds = 0;  // when the row began
  bool operator==(const CourseRow& o) const { return order == o.order && row == o.row; }
};

struct Course {
  std::vector<CourseRow> rows;  // each row once as it is reached, up to the return to order 0
  double duration = 0;          // libopenmpt's first-pass song length
};

// nullopt when libopenmpt does not load the module.
std::optional<Course> openmpt_course(const std::vector<uint8_t>& s3m);

// Renders the first pass as 16-bit stereo at `rate`; false when it cannot.
bool openmpt_render(const std::vector<uint8_t>& s3m, int rate, std::vector<int16_t>& stereo);

// Writes 16-bit PCM WAVE, interleaved stereo.
bool write_wav(const std::string& path, const std::vector<int16_t>& stereo, int rate);

}  // namespace compose::testing
