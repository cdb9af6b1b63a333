// SPDX-License-Identifier: MIT
#include "tools/compose/sample_shaping.h"

#include <algorithm>
#include <cmath>

namespace compose {

void normalise(std::vector<double>& signal, double peak) {
  double most = 0;
  for (double v : signal) most = std::max(most, std::fabs(v));
  // An empty or all-zero signal stays as it is, since dividing by its peak would be a division by
  // zero.
  if (most <= 0) return;
  for (double& v : signal) v *= peak / most;
}

void fade_tail(std::vector<double>& signal, size_t frames) {
  // A fade longer than the signal covers all of it.
  const size_t n = std::min(frames, signal.size());
  for (size_t i = 0; i < n; ++i) {
    // A raised cosine from 1 down to 0 over the last n values.
    const double g = 0.5 + 0.5 * std::cos(kPi * double(i + 1) / double(n));
    signal[signal.size() - n + i] *= g;
  }
  // The cosine already reaches 0 at the last value; this matters when `frames` is 0 and the loop
  // never runs.
  if (!signal.empty()) signal.back() = 0;
}

std::vector<uint8_t> to_unsigned(const std::vector<double>& signal) {
  std::vector<uint8_t> out(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    // -1 maps to 1, 0 to 128 and 1 to 255.
    const long v = std::lround(128.0 + 127.0 * signal[i]);
    out[i] = uint8_t(std::clamp(v, 1L, 255L));
  }
  return out;
}

}  // namespace compose
