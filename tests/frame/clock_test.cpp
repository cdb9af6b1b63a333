// SPDX-License-Identifier: MIT
// The title waits' clock value on a DOS clock that is made to pass midnight,
// a minute and an hour: the wait neither ends at once nor lasts forever.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "base/program.h"
#include "frame/frame.h"

namespace {

struct ClockCase {
  const char* name;
  int hour, minute, second, hundredths;  // the first reading
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.name; }
};

class frame_clock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(frame_clock, AWaitOfThreeHundredUnitsTakesTwoToThreeSecondsWhereverItStarts) {
  const ClockCase& c = GetParam();
  pc::Machine m;
  data::IssueData issue;
  Program p(m, issue);
  p.reader.mouse_present = 0;
  // The DOS clock: each reading 1/100 s after the previous one, wrapping at midnight.
  long now = ((long(c.hour) * 60 + c.minute) * 60 + c.second) * 100 + c.hundredths;
  long readings = 0;
  m.set_interrupt(0x21, 0xF000, [&](pc::Regs& r) {
    if (r.ah() != 0x2C) return;
    const long t = now % (24L * 3600 * 100);
    r.cx = uint16_t((t / 360000) << 8 | (t / 6000 % 60));
    r.dx = uint16_t((t / 100 % 60) << 8 | (t % 100));
    ++now;
    if (++readings > 100000) throw std::runtime_error("the wait does not end");
  });
  m.set_interrupt(0x16, 0xF000, [](pc::Regs& r) { r.zf = true; });  // no key, ever
  frame::wait_or_skip(p, 300);
  // The first reading is the start; the wait ends at the first reading past 300 units.
  const long waited = readings - 1;
  EXPECT_GT(waited, 200 - 1) << "hundredths";
  EXPECT_LE(waited, 300 + 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, frame_clock,
                         ::testing::Values(ClockCase{"Midday", 12, 0, 10, 0},
                                           ClockCase{"LastSecondOfAMinute", 12, 30, 59, 10},
                                           ClockCase{"LastSecondOfAnHour", 13, 59, 59, 80},
                                           ClockCase{"LastSecondOfTheDay", 23, 59, 59, 50}),
                         [](const ::testing::TestParamInfo<ClockCase>& i) {
                           return std::string(i.param.name);
                         });

}  // namespace
