// SPDX-License-Identifier: MIT
// On the stand-in PC a pass has no cost of its own: every kPassesPerPoll passes
// are charged as one polling call (20 us headless, about what a 386 spends on
// that many passes of a short loop), so a headless tick counts about 220,000
// passes; in a window the clock is the wall clock. The waits are bounded, as
// wait_ticks is: with the tick count standing still the count ends after one
// second of machine time (or a fixed number of polls when the clock does not
// move either) and the machine reads as slow.
#include "music/processor_timing.h"

#include "pc/layout.h"

namespace music {

namespace {

constexpr uint32_t kPassesPerPoll = 80;
constexpr pc::Nanos kTimingLimit = pc::kSecond;
constexpr uint32_t kPollLimit = 200000;

uint32_t bios_ticks(const Program& p) {
  return p.m.mem.r32(pc::FarPtr{pc::layout::kBdaSeg, pc::layout::kTickCountOff});
}

}  // namespace

void time_processor(Program& p) {
  const pc::Nanos start = p.m.now();
  uint32_t polls = 0;
  auto bounded = [&] { return p.m.now() - start < kTimingLimit && polls < kPollLimit; };
  const uint32_t first = bios_ticks(p);
  while (bios_ticks(p) == first && bounded()) {
    p.m.poll_cost();
    ++polls;
  }
  const uint32_t second = bios_ticks(p);
  uint32_t passes = 0;
  while (bios_ticks(p) == second && bounded()) {
    p.m.poll_cost();
    ++polls;
    passes += kPassesPerPoll;
  }
  PlayerState& s = p.music.player;
  s.timing_passes = passes;
  s.measured_mix_rate = passes > kFastMachinePasses ? kFastMixRate : kSlowMixRate;
}

}  // namespace music
