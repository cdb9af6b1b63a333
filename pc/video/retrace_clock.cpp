// SPDX-License-Identifier: MIT
#include "pc/video/retrace_clock.h"

namespace pc::video {

void RetraceClock::restart(Nanos origin, int hz) {
  origin_ = origin;
  // The rate is a divisor in frame_start() and pulse(), so it must stay positive.
  hz_ = hz > 0 ? hz : 60;
}

uint64_t RetraceClock::frame_at(Nanos t) const {
  if (t < origin_) return 0;
  // This estimate can be one low because frame_start() rounds down. At 70 Hz, with kSecond at
  // 10^9, frame 1 starts at 14285714, yet that offset computes as 0.
  uint64_t k = (t - origin_) * uint64_t(hz_) / kSecond;
  while (k > 0 && frame_start(k) > t) --k;  // integer rounding of the start times
  while (frame_start(k + 1) <= t) ++k;
  return k;
}

bool RetraceClock::in_retrace(Nanos t) const {
  if (t < origin_) return false;
  return t >= retrace_start(frame_at(t));
}

Nanos RetraceClock::next_edge(Nanos t) const {
  if (t < origin_) return retrace_start(0);
  uint64_t k = frame_at(t);
  Nanos r = retrace_start(k);
  // Inside the pulse, the next change is the following frame's start.
  return t < r ? r : frame_start(k + 1);
}

Nanos RetraceClock::next_retrace_start(Nanos t) const {
  if (t < origin_) return retrace_start(0);
  uint64_t k = frame_at(t);
  Nanos r = retrace_start(k);
  return t <= r ? r : retrace_start(k + 1);
}

}  // namespace pc::video
