// SPDX-License-Identifier: MIT
// The DAC loads, the fade through the BIOS block calls and the retrace wait.
#include "display/palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "pc/video/vga.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

// Compares the card's 768 DAC bytes with what palette loads and the fade should leave there, and
// uses the port trace and the retrace clock to check how the fade and the wait get their result.
std::array<uint8_t, 768> dac_of(Rig& rig) {
  return rig.m->find<pc::video::Vga>()->dac();
}

TEST(Palette, LoadedTableReadsBackUnchanged) {
  Rig rig(1);
  RIG_READY(rig);
  rig.enter_mode();
  std::array<uint8_t, 768> table;
  // Kept below 64 because a DAC component has six bits.
  for (size_t i = 0; i < table.size(); ++i) table[i] = uint8_t((i * 5 + i / 3) % 64);
  display::load_palette(*rig.p, table.data());
  EXPECT_EQ(dac_of(rig), table);
  display::set_palette_black(*rig.p);
  EXPECT_EQ(dac_of(rig), (std::array<uint8_t, 768>{}));
}

struct FadeCase {
  uint8_t start;
  uint8_t end;
};

class Fade : public testing::TestWithParam<FadeCase> {};

// Each step takes 2 off a component until it is 0 or 1, so odd values end at 1 and even ones at 0:
// 63 needs 31 steps, and 33 reaches 1 after 16 and stays there.
TEST_P(Fade, ThirtyTwoStepsOfTwo) {
  Rig rig(1);
  RIG_READY(rig);
  rig.enter_mode();
  std::array<uint8_t, 768> table;
  table.fill(GetParam().start);
  display::load_palette(*rig.p, table.data());
  display::fade_out(*rig.p);
  std::array<uint8_t, 768> expected;
  expected.fill(GetParam().end);
  EXPECT_EQ(dac_of(rig), expected);
}

INSTANTIATE_TEST_SUITE_P(Values, Fade,
                         testing::Values(FadeCase{63, 1}, FadeCase{62, 0}, FadeCase{1, 1},
                                         FadeCase{0, 0}, FadeCase{33, 1}, FadeCase{40, 0}));

TEST(Fade, EndsWithOneRetraceWaitAndGoesThroughTheBios) {
  Rig rig(1);
  RIG_READY(rig);
  rig.enter_mode();
  rig.m->trace.capture(true);
  display::fade_out(*rig.p);
  const auto& t = rig.trace();
  // Finding the text at position 0 makes this a prefix test. No write to the DAC data port 3C9h
  // may come from the fade.
  EXPECT_EQ(std::count_if(t.begin(), t.end(),
                          [](const std::string& l) { return l.rfind("outb 03c9", 0) == 0; }),
            0);
  ASSERT_FALSE(t.empty());
  EXPECT_EQ(t.back().rfind("inb 03da", 0), 0u) << t.back();
}

TEST(Retrace, CalledInsideARetraceWaitsForTheNextOne) {
  Rig rig(1);
  RIG_READY(rig);
  rig.enter_mode();
  auto* vga = rig.m->find<pc::video::Vga>();
  const auto& clock = vga->retrace_clock();
  const pc::Nanos first = clock.next_retrace_start(rig.m->now() + 1);
  // Half a pulse in, the retrace bit is already set. The wait must let this pulse end and return
  // in the next one, hence the frame number plus one.
  rig.m->advance_to(first + clock.pulse() / 2);
  ASSERT_TRUE(vga->in_retrace());
  display::wait_retrace(*rig.p);
  EXPECT_TRUE(vga->in_retrace());
  EXPECT_EQ(clock.frame_at(rig.m->now()), clock.frame_at(first) + 1);
}

}  // namespace
}  // namespace display_test
