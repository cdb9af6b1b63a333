// SPDX-License-Identifier: MIT
// The vertical retrace bit follows the virtual clock at the mode's rate, a
// headless retrace wait costs a few reads, and the host hears every retrace.
#include <gtest/gtest.h>

#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;
using pc::Nanos;

class CountingHost : public pc::Host {
 public:
  bool realtime() const override { return false; }
  void retrace(pc::Machine& m) override {
    ++retraces;
    last = m.now();
  }
  int retraces = 0;
  Nanos last = 0;
};

// The program's wait_retrace: until bit 3 is clear, then until it is set.
int wait_retrace(pc::Machine& m) {
  int reads = 0;
  while (++reads < 1000 && (m.inb(0x3DA) & 0x08)) {
  }
  while (++reads < 1000 && !(m.inb(0x3DA) & 0x08)) {
  }
  return reads;
}

struct Rate {
  uint16_t mode;  // AX of the mode set
  int hz;
};

class PcVideoRetraceRate : public testing::TestWithParam<Rate> {};

TEST_P(PcVideoRetraceRate, OneRetraceAFrame) {
  const Rate rate = GetParam();
  auto pc = make_video_pc(1);
  CountingHost host;
  pc.m->set_host(&host);
  if (rate.mode >= 0x100) {
    int10(*pc.m, 0x4F02, rate.mode);
  } else {
    int10(*pc.m, rate.mode);
  }
  const Nanos start = pc.m->now();
  wait_retrace(*pc.m);
  const Nanos first = pc.m->now();
  for (int i = 0; i < 10; ++i) {
    const int reads = wait_retrace(*pc.m);
    EXPECT_LE(reads, 4) << "a headless wait jumps the clock";
  }
  const Nanos period = pc::kSecond / Nanos(rate.hz);
  EXPECT_NEAR(double(pc.m->now() - first), double(10 * period), 10.0);
  EXPECT_LT(first - start, period);
  // The host heard each retrace start, at the moment the bit rose.
  EXPECT_EQ(host.retraces, 11);
  EXPECT_EQ(host.last, pc.m->now());
  // A second at this rate.
  pc.m->advance(pc::kSecond);
  EXPECT_NEAR(host.retraces, 11 + rate.hz, 1);
  pc.m->set_host(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, PcVideoRetraceRate,
                         testing::Values(Rate{0x0003, 70}, Rate{0x0012, 60}, Rate{0x0013, 70},
                                         Rate{0x0101, 60}, Rate{0x0100, 70}));

TEST(PcVideoRetrace, WaitStartedInsideARetraceWaitsForTheNextOne) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0012);
  wait_retrace(m);
  const Nanos began = m.now();
  m.advance(pc::kMilli / 2);  // still inside the pulse (0.83 ms at 60 Hz)
  ASSERT_TRUE(pc.vga->in_retrace());
  wait_retrace(m);
  EXPECT_NEAR(double(m.now() - began), double(pc::kSecond / 60), 2.0);
}

TEST(PcVideoRetrace, PulseIsATwentiethOfTheFrame) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0013);
  wait_retrace(m);
  const Nanos began = m.now();
  while (m.inb(0x3DA) & 0x08) {
  }
  EXPECT_NEAR(double(m.now() - began), double(pc::kSecond / 70 / 20), 2.0);
}

}  // namespace
