// SPDX-License-Identifier: MIT
#include "pc/scheduler.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace pc {

Scheduler::Id Scheduler::insert(Nanos when, Callback callback, void* context, uint32_t slot) {
  const Id id = next_id_++;
  // Latest first. A new event runs after every event of its time already
  // queued, so it goes before them: just before the last entry, from the
  // back, that runs after it. The timer's next period is most of the time
  // the earliest event, so the search from the back ends at once.
  size_t at = queue_.size();
  while (at > 0 && queue_[at - 1].when <= when) --at;
  const Entry e{when, id, callback, context, slot};
  if (at == queue_.size())
    queue_.push_back(e);
  else
    queue_.insert(queue_.begin() + std::ptrdiff_t(at), e);
  return id;
}

Scheduler::Id Scheduler::schedule(Nanos when, Event event) {
  uint32_t slot;
  if (free_slots_.empty()) {
    slot = uint32_t(events_.size());
    events_.push_back(std::move(event));
  } else {
    slot = free_slots_.back();
    free_slots_.pop_back();
    events_[slot] = std::move(event);
  }
  return insert(when, nullptr, nullptr, slot);
}

void Scheduler::take_event(uint32_t slot, Event& event) {
  event = std::move(events_[slot]);
  events_[slot] = nullptr;
  free_slots_.push_back(slot);
}

void Scheduler::cancel(Id id) {
  auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.id == id; });
  if (it == queue_.end()) return;
  const Entry e = *it;
  queue_.erase(it);
  if (!e.callback) {
    Event gone;
    take_event(e.slot, gone);
  }
}

bool Scheduler::pending(Id id) const {
  return std::any_of(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.id == id; });
}

bool Scheduler::pop_due(Nanos now, Nanos& when, Event& event) {
  Due due;
  if (!take_due(now, due)) return false;
  when = due.when;
  if (due.callback)
    event = [callback = due.callback, context = due.context](Nanos w) { callback(context, w); };
  else
    event = std::move(due.event);
  return true;
}

}  // namespace pc
