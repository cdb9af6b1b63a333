// SPDX-License-Identifier: MIT
// One event queue for device time: timers, DMA block ends, script steps.
// Events at the same time run in the order they were scheduled.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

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
  struct Entry {
    Nanos when;
    Id id;
    Event event;
  };
  // A handful of devices keep an event each, and the timer's comes thousands
  // of times a second: a short vector, latest first, so the earliest is
  // taken from the back without moving the others and nothing is allocated.
  std::vector<Entry> queue_;
  Id next_id_ = 1;
};

}  // namespace pc
