// SPDX-License-Identifier: MIT
// The ring between the machine and the sound callback, and the clock rules:
// machine time on the wall clock with a bounded catch-up, and the spin
// detector that lets a polling program sleep.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "host/sdl/audio_ring.h"
#include "host/sdl/real_clock.h"

namespace {

using pc::kMilli;

TEST(host_sdl_audio_ring, KeepsOrderAcrossTheWrapAndDropsWhatDoesNotFit) {
  host::AudioRing ring(10);
  std::vector<int16_t> in(25);
  std::iota(in.begin(), in.end(), int16_t(1));
  std::vector<int16_t> out;
  size_t at = 0;
  // Writes of 7 and reads of 4, so the ring wraps several times.
  for (int round = 0; round < 3; ++round) {
    at += ring.write(in.data() + at, 7);
    std::vector<int16_t> got(4);
    got.resize(ring.read(got.data(), got.size()));
    out.insert(out.end(), got.begin(), got.end());
  }
  std::vector<int16_t> expect(in.begin(), in.begin() + std::ptrdiff_t(out.size()));
  EXPECT_EQ(out, expect);
  EXPECT_EQ(out.size(), 12u);
  // A full ring takes only what fits.
  const size_t room = ring.capacity() - ring.size();
  EXPECT_EQ(ring.write(in.data(), 100), room);
  EXPECT_EQ(ring.size(), ring.capacity());
}

TEST(host_sdl_audio_ring, ReadsNoMoreThanWasWritten) {
  host::AudioRing ring(8);
  int16_t buf[8] = {};
  EXPECT_EQ(ring.read(buf, 8), 0u);
  const int16_t three[3] = {5, -6, 7};
  EXPECT_EQ(ring.write(three, 3), 3u);
  EXPECT_EQ(ring.read(buf, 8), 3u);
  EXPECT_EQ(buf[1], -6);
  EXPECT_EQ(ring.size(), 0u);
}

TEST(host_sdl_real_clock, FollowsTheWallAndSkipsALongStall) {
  host::RealClock c;
  c.start(1000 * kMilli, 50 * kMilli);
  EXPECT_EQ(c.machine_time(1010 * kMilli, 50 * kMilli), 60 * kMilli);
  EXPECT_EQ(c.wall_time(60 * kMilli), 1010 * kMilli);
  // A wall clock before the start never moves the machine back.
  EXPECT_EQ(c.machine_time(900 * kMilli, 55 * kMilli), 55 * kMilli);
  // Five seconds without a sync: the machine catches up 100 ms and skips the rest.
  EXPECT_EQ(c.machine_time(6000 * kMilli, 60 * kMilli), 60 * kMilli + host::RealClock::kMaxCatchUp);
  EXPECT_EQ(c.machine_time(6010 * kMilli, 160 * kMilli), 170 * kMilli);
  EXPECT_EQ(c.wall_time(170 * kMilli), 6010 * kMilli);
}

TEST(host_sdl_real_clock, SpinningIsManySyncsInOneWindow) {
  host::SpinDetector d;
  // Syncs a millisecond apart (a program at work) never count as spinning.
  for (int i = 1; i <= 1000; ++i) ASSERT_FALSE(d.spinning(pc::Nanos(i) * kMilli));
  // A tight loop: the detector fires once per kCallsPerWindow calls.
  int fired = 0;
  for (int i = 0; i < 10 * host::SpinDetector::kCallsPerWindow; ++i)
    fired += d.spinning(2000 * kMilli + pc::Nanos(i)) ? 1 : 0;
  EXPECT_EQ(fired, 10);
}

}  // namespace
