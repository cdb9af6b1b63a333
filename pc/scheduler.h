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
  // A device's own routine and the device: what the timer and the sound cards keep
  // scheduling thousands of times a second, with nothing to copy or destroy.
  using Callback = void (*)(void* context, Nanos when);
  using Id = uint64_t;

  Id schedule(Nanos when, Event event);
  Id schedule(Nanos when, Callback callback, void* context) {
    return insert(when, callback, context, 0);
  }
  void cancel(Id id);
  bool pending(Id id) const;
  // The earliest event's time, or UINT64_MAX when the queue is empty.
  Nanos next_time() const { return queue_.empty() ? UINT64_MAX : queue_.back().when; }
  // Removes and returns the earliest event due at or before now; false when none.
  bool pop_due(Nanos now, Nanos& when, Event& event);

  // An event taken off the queue, to run once the clock is at its time.
  struct Due {
    Nanos when = 0;
    Callback callback = nullptr;
    void* context = nullptr;
    Event event;  // when callback is null
    void run() {
      if (callback)
        callback(context, when);
      else
        event(when);
    }
  };
  // The same as pop_due without wrapping a callback in an Event.
  bool take_due(Nanos now, Due& due) {
    if (queue_.empty() || queue_.back().when > now) return false;
    const Entry& e = queue_.back();
    due.when = e.when;
    due.callback = e.callback;
    due.context = e.context;
    if (!e.callback) take_event(e.slot, due.event);
    queue_.pop_back();
    return true;
  }

 private:
  struct Entry {
    Nanos when;
    Id id;
    Callback callback;  // null: the event is events_[slot]
    void* context;
    uint32_t slot;
  };
  Id insert(Nanos when, Callback callback, void* context, uint32_t slot);
  void take_event(uint32_t slot, Event& event);

  // A handful of devices keep an event each, and the timer's comes thousands
  // of times a second: a short vector of plain entries, latest first, so the
  // earliest is taken from the back without moving the others. Events that
  // are functions live in slots of their own, reused, so the entries stay
  // plain and nothing is allocated once the queue has its size.
  std::vector<Entry> queue_;
  std::vector<Event> events_;
  std::vector<uint32_t> free_slots_;
  Id next_id_ = 1;
};

}  // namespace pc
