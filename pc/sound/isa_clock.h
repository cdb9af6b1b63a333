// SPDX-License-Identifier: MIT
// A card's view of time. Every access to an ISA card takes about a microsecond,
// so a program that polls a port sees the card's short delays (the DSP reset,
// its write-busy flag) pass, even while the machine's clock stands still
// between two safe points.
#pragma once
#include <algorithm>

#include "pc/scheduler.h"

namespace pc {

class IsaClock {
 public:
  static constexpr Nanos kAccess = 1 * kMicro;

  // One bus access at machine time `now`; returns the time the card sees.
  Nanos access(Nanos now) {
    t_ = std::max(t_ + kAccess, now);
    return t_;
  }
  Nanos now(Nanos machine_now) const { return std::max(t_, machine_now); }

 private:
  Nanos t_ = 0;
};

}  // namespace pc
