// SPDX-License-Identifier: MIT
// The machine's clock in a window: machine time follows the wall clock from
// the moment the host attached. After a long stall (a debugger, a suspended
// process) the machine catches up at most a little and skips the rest, so it
// never races through seconds of timer interrupts at once.
//
// The program waits by polling (a key check, the retrace status), which would
// keep a core busy; the spin detector notices many clock syncs in a short
// time and lets the host sleep until the next device event instead.
#pragma once
#include "pc/scheduler.h"

namespace host {

using pc::Nanos;

class RealClock {
 public:
  static constexpr Nanos kMaxCatchUp = 100 * pc::kMilli;

  void start(Nanos wall, Nanos machine) {
    wall_origin_ = wall;
    machine_origin_ = machine;
  }
  // The machine time for wall time `wall`, given the machine's clock now.
  Nanos machine_time(Nanos wall, Nanos machine_now);
  // The wall time at which the machine's clock reads `machine`.
  Nanos wall_time(Nanos machine) const;

 private:
  Nanos wall_origin_ = 0, machine_origin_ = 0;
};

class SpinDetector {
 public:
  static constexpr Nanos kWindow = 1 * pc::kMilli;
  static constexpr int kCallsPerWindow = 200;

  explicit SpinDetector(int calls_per_window = kCallsPerWindow)
      : calls_per_window_(calls_per_window) {}

  // One clock sync at wall time `wall`: true when it is one of too many in
  // the current window (the caller then sleeps and the count starts over).
  bool spinning(Nanos wall);

 private:
  int calls_per_window_;
  Nanos window_start_ = 0;
  int calls_ = 0;
};

// The wall clock (monotonic), in nanoseconds.
Nanos wall_now();
// Sleeps for about `duration` (nothing for 0).
void sleep_for(Nanos duration);

}  // namespace host
