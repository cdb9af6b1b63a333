// SPDX-License-Identifier: MIT
// One event queue for device time: timers, DMA block ends, script steps.
// Events at the same time run in the order they were scheduled.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace pc {

using Nanos = uint64_t;
constexpr Nanos kMicro = 1000;
constexpr Nanos kMilli = 1000 * kMicro;
constexpr Nanos kSecond = 1000 * kMilli;

class Scheduler {
 public:
  using Event = std::function<void(Nanos when)>;
  using Id = uint64_t;

  Id schedule(Nanos when, Event event);
  void cancel(Id id);
  bool pending(Id id) const;
  // The earliest event's time, or UINT64_MAX when the queue is empty.
  Nanos next_time() const;
  // Removes and returns the earliest event due at or before now; false when none.
  bool pop_due(Nanos now, Nanos& when, Event& event);

 private:
  std::map<std::pair<Nanos, Id>, Event> queue_;
  std::map<Id, Nanos> times_;
  Id next_id_ = 1;
};

}  // namespace pc
