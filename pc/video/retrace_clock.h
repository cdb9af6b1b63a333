// SPDX-License-Identifier: MIT
// Frame timing of the monitor: frames of 1/hz seconds from an origin, each
// ending with a vertical retrace of 1/20 of the frame.
#pragma once
#include <cstdint>

#include "pc/scheduler.h"

namespace pc::video {

class RetraceClock {
 public:
  void restart(Nanos origin, int hz);
  int hz() const { return hz_; }
  // Start of frame k (exact over long runs: no accumulated rounding).
  Nanos frame_start(uint64_t k) const { return origin_ + k * kSecond / uint64_t(hz_); }
  // Start of the retrace that ends frame k.
  Nanos retrace_start(uint64_t k) const { return frame_start(k + 1) - pulse(); }
  Nanos pulse() const { return kSecond / (uint64_t(hz_) * 20); }
  uint64_t frame_at(Nanos t) const;
  bool in_retrace(Nanos t) const;
  // The first moment after t at which the retrace signal changes.
  Nanos next_edge(Nanos t) const;
  // The first retrace start at or after t.
  Nanos next_retrace_start(Nanos t) const;

 private:
  Nanos origin_ = 0;
  int hz_ = 70;
};

}  // namespace pc::video
