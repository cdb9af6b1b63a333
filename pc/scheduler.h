// SPDX-License-Identifier: MIT
// One event queue for device time: timers, DMA block ends, script steps.
// Events at the same time run in the order they were scheduled.
#pragma once
#include <cstdint>
#include <deque>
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

  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;  // its function events know their queue
  Scheduler& operator=(const Scheduler&) = delete;

  Id schedule(Nanos when, Event event);
  Id schedule(Nanos when, Callback callback, void* context) {
    // The timer's next period is most of the time the earliest event: it goes to the back.
    if (count_ != 0 && count_ < queue_.size() && queue_[count_ - 1].when > when) {
      queue_[count_++] = Entry{when, next_id_, callback, context};
      return next_id_++;
    }
    return insert(when, callback, context);
  }
  void cancel(Id id);
  bool pending(Id id) const;
  // The earliest event's time, or UINT64_MAX when the queue is empty.
  Nanos next_time() const { return count_ == 0 ? UINT64_MAX : queue_[count_ - 1].when; }
  // Removes and returns the earliest event due at or before now; false when none.
  bool pop_due(Nanos now, Nanos& when, Event& event);

  // An event taken off the queue, to run once the clock is at its time.
  struct Due {
    Nanos when = 0;
    Callback callback = nullptr;
    void* context = nullptr;
    void run() const { callback(context, when); }
  };
  // The same as pop_due without wrapping a callback in an Event.
  bool take_due(Nanos now, Due& due) {
    if (count_ == 0 || queue_[count_ - 1].when > now) return false;
    const Entry& e = queue_[--count_];
    due = Due{e.when, e.callback, e.context};
    return true;
  }

 private:
  struct Entry {
    Nanos when;
    Id id;
    Callback callback;
    void* context;
  };
  // An event that is a function, in a place of its own: its entry's callback is run_slot.
  struct Slot {
    Scheduler* owner;
    Event event;
  };
  static void run_slot(void* slot, Nanos when);
  Id insert(Nanos when, Callback callback, void* context);
  void release(Slot& slot);

  // A handful of devices keep an event each, and the timer's comes thousands
  // of times a second: a short array of plain entries, the first count_ of
  // queue_, latest first, so the earliest is taken from the back without
  // moving the others. Function events live in slots that stay put and are
  // reused, so the entries stay plain and nothing is allocated once the
  // queue has its size.
  std::vector<Entry> queue_;
  size_t count_ = 0;
  std::deque<Slot> slots_;
  std::vector<Slot*> free_slots_;
  Id next_id_ = 1;
};

}  // namespace pc
