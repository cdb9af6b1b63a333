// SPDX-License-Identifier: MIT
#include "pc/scheduler.h"

#include <algorithm>

namespace pc {

namespace {
// Latest first; of two at the same time the later scheduled comes first,
// so the earlier scheduled leaves the back first.
bool runs_after(Nanos when_a, uint64_t id_a, Nanos when_b, uint64_t id_b) {
  return when_a != when_b ? when_a > when_b : id_a > id_b;
}
}  // namespace

Scheduler::Id Scheduler::schedule(Nanos when, Event event) {
  const Id id = next_id_++;
  // A new event runs after every event of its time already queued, so it
  // goes before them in the vector: after the first entry that is not later.
  auto at = std::find_if(queue_.begin(), queue_.end(),
                         [&](const Entry& e) { return !runs_after(e.when, e.id, when, id); });
  queue_.insert(at, Entry{when, id, std::move(event)});
  return id;
}

void Scheduler::cancel(Id id) {
  auto it = std::find_if(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.id == id; });
  if (it != queue_.end()) queue_.erase(it);
}

bool Scheduler::pending(Id id) const {
  return std::any_of(queue_.begin(), queue_.end(), [id](const Entry& e) { return e.id == id; });
}

Nanos Scheduler::next_time() const {
  return queue_.empty() ? UINT64_MAX : queue_.back().when;
}

bool Scheduler::pop_due(Nanos now, Nanos& when, Event& event) {
  if (queue_.empty() || queue_.back().when > now) return false;
  when = queue_.back().when;
  event = std::move(queue_.back().event);
  queue_.pop_back();
  return true;
}

}  // namespace pc
