// SPDX-License-Identifier: MIT
#include "pc/scheduler.h"

namespace pc {

Scheduler::Id Scheduler::schedule(Nanos when, Event event) {
  Id id = next_id_++;
  queue_.emplace(std::make_pair(when, id), std::move(event));
  times_.emplace(id, when);
  return id;
}

void Scheduler::cancel(Id id) {
  auto t = times_.find(id);
  if (t == times_.end()) return;
  queue_.erase({t->second, id});
  times_.erase(t);
}

bool Scheduler::pending(Id id) const {
  return times_.count(id) != 0;
}

Nanos Scheduler::next_time() const {
  return queue_.empty() ? UINT64_MAX : queue_.begin()->first.first;
}

bool Scheduler::pop_due(Nanos now, Nanos& when, Event& event) {
  if (queue_.empty() || queue_.begin()->first.first > now) return false;
  auto it = queue_.begin();
  when = it->first.first;
  event = std::move(it->second);
  times_.erase(it->first.second);
  queue_.erase(it);
  return true;
}

}  // namespace pc
