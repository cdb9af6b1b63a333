// SPDX-License-Identifier: MIT
#include "host/sdl/real_clock.h"

#include <time.h>

namespace host {

// Converts between wall and machine time through a pair of origins that stand for the same moment.
// Going forward, machine_time may move the pair after a stall, which also shifts what wall_time
// answers. Apart from that, SpinDetector counts calls per window to tell when the caller is
// polling.
Nanos RealClock::machine_time(Nanos wall, Nanos machine_now) {
  if (wall < wall_origin_) return machine_now;
  Nanos t = machine_origin_ + (wall - wall_origin_);
  if (t > machine_now + kMaxCatchUp) {
    // Skip what the stall lost: the origin moves so the machine is kMaxCatchUp behind.
    machine_origin_ = machine_now + kMaxCatchUp;
    wall_origin_ = wall;
    t = machine_origin_;
  }
  return t;
}

Nanos RealClock::wall_time(Nanos machine) const {
  if (machine < machine_origin_) {
    Nanos back = machine_origin_ - machine;
    // A moment further back than the wall origin reaches gives 0, not a wrapped or negative time.
    return back > wall_origin_ ? 0 : wall_origin_ - back;
  }
  return wall_origin_ + (machine - machine_origin_);
}

bool SpinDetector::spinning(Nanos wall) {
  if (wall - window_start_ >= kWindow || wall < window_start_) {
    window_start_ = wall;
    calls_ = 0;
  }
  // With the default limit, the 200th call in one window returns true and the count restarts.
  if (++calls_ < calls_per_window_) return false;
  calls_ = 0;
  window_start_ = wall;
  return true;
}

Nanos wall_now() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return Nanos(ts.tv_sec) * pc::kSecond + Nanos(ts.tv_nsec);
}

void sleep_for(Nanos d) {
  if (d == 0) return;
  timespec ts{time_t(d / pc::kSecond), long(d % pc::kSecond)};
  nanosleep(&ts, nullptr);
}

}  // namespace host
