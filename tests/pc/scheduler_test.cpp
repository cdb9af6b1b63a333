// SPDX-License-Identifier: MIT
// The device event queue: time order, first-scheduled first at equal times,
// cancelling from anywhere in the queue, events scheduled while running.
#include "pc/scheduler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs every event due by now, as the machine's safe points do.
void drain(pc::Scheduler& s, pc::Nanos now) {
  pc::Nanos when = 0;
  pc::Scheduler::Event e;
  while (s.pop_due(now, when, e)) e(when);
}

TEST(Scheduler, RunsInTimeOrderAndEqualTimesInScheduleOrder) {
  pc::Scheduler s;
  std::string log;
  auto note = [&log](char c) { return [&log, c](pc::Nanos) { log += c; }; };
  s.schedule(30, note('d'));
  s.schedule(10, note('a'));
  s.schedule(20, note('b'));
  s.schedule(20, note('c'));
  s.schedule(10, note('A'));
  EXPECT_EQ(s.next_time(), 10u);
  drain(s, 15);
  EXPECT_EQ(log, "aA");  // nothing later than now
  EXPECT_EQ(s.next_time(), 20u);
  drain(s, 100);
  EXPECT_EQ(log, "aAbcd");
  EXPECT_EQ(s.next_time(), UINT64_MAX);
}

TEST(Scheduler, CancelAndPendingFindAnEventAnywhere) {
  pc::Scheduler s;
  std::string log;
  const auto first = s.schedule(10, [&log](pc::Nanos) { log += '1'; });
  const auto middle = s.schedule(20, [&log](pc::Nanos) { log += '2'; });
  const auto last = s.schedule(30, [&log](pc::Nanos) { log += '3'; });
  s.cancel(middle);
  s.cancel(middle);  // twice is harmless
  s.cancel(12345);   // never scheduled
  EXPECT_TRUE(s.pending(first));
  EXPECT_FALSE(s.pending(middle));
  EXPECT_TRUE(s.pending(last));
  drain(s, 100);
  EXPECT_EQ(log, "13");
  EXPECT_FALSE(s.pending(first));
}

TEST(Scheduler, AnEventCanScheduleAnotherThatIsAlreadyDue) {
  pc::Scheduler s;
  std::string log;
  int left = 3;
  std::function<void(pc::Nanos)> again = [&](pc::Nanos when) {
    log += char('0' + left);
    if (--left > 0) s.schedule(when + 5, again);
  };
  s.schedule(0, again);
  s.schedule(7, [&log](pc::Nanos) { log += 'x'; });
  drain(s, 20);
  EXPECT_EQ(log, "32x1");
}

}  // namespace
