// SPDX-License-Identifier: MIT
#include "pc/scheduler.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace pc {

Scheduler::Id Scheduler::insert(Nanos when, Callback callback, void* context) {
  const Id id = next_id_++;
  // Latest first. A new event runs after every event of its time already
  // queued, so it goes before them: just before the last entry, from the
  // back, that runs after it. The timer's next period is most of the time
  // the earliest event, so the search from the back ends at once.
  if (count_ == queue_.size()) queue_.resize(std::max<size_t>(8, 2 * count_));
  size_t at = count_;
  while (at > 0 && queue_[at - 1].when <= when) --at;
  const auto first = queue_.begin() + std::ptrdiff_t(at);
  std::copy_backward(first, queue_.begin() + std::ptrdiff_t(count_),
                     queue_.begin() + std::ptrdiff_t(count_ + 1));
  *first = Entry{when, id, callback, context};
  ++count_;
  return id;
}

Scheduler::Id Scheduler::schedule(Nanos when, Event event) {
  Slot* slot;
  if (free_slots_.empty()) {
    slot = &slots_.emplace_back(Slot{this, std::move(event)});
  } else {
    slot = free_slots_.back();
    free_slots_.pop_back();
    slot->event = std::move(event);
  }
  return insert(when, run_slot, slot);
}

void Scheduler::release(Slot& slot) {
  slot.event = nullptr;
  free_slots_.push_back(&slot);
}

// The function leaves its slot before it runs: it may schedule events that take the slot.
void Scheduler::run_slot(void* slot, Nanos when) {
  Slot& s = *static_cast<Slot*>(slot);
  Event event = std::move(s.event);
  s.owner->release(s);
  event(when);
}

void Scheduler::cancel(Id id) {
  const auto end = queue_.begin() + std::ptrdiff_t(count_);
  auto it = std::find_if(queue_.begin(), end, [id](const Entry& e) { return e.id == id; });
  if (it == end) return;
  const Entry e = *it;
  std::copy(it + 1, end, it);
  --count_;
  if (e.callback == run_slot) release(*static_cast<Slot*>(e.context));
}

bool Scheduler::pending(Id id) const {
  return std::any_of(queue_.begin(), queue_.begin() + std::ptrdiff_t(count_),
                     [id](const Entry& e) { return e.id == id; });
}

bool Scheduler::pop_due(Nanos now, Nanos& when, Event& event) {
  Due due;
  if (!take_due(now, due)) return false;
  when = due.when;
  if (due.callback == run_slot) {
    Slot& s = *static_cast<Slot*>(due.context);
    event = std::move(s.event);
    release(s);
  } else {
    event = [callback = due.callback, context = due.context](Nanos w) { callback(context, w); };
  }
  return true;
}

}  // namespace pc
