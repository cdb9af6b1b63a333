// SPDX-License-Identifier: MIT
// The cards against the register sequences the reader uses: the player's
// double-buffered Sound Blaster output kept going by its interrupt routine.
// (The first-run probes run as the program's own code in tests/sound.)
#include <gtest/gtest.h>

#include "tests/pc_sound/sb_rig.h"

namespace {

using pc::kMicro;
using pc_sound_test::SbRig;

// The stereo player: a 2048-byte buffer at 20000h in two halves, blocks of
// 1022 bytes at 23 us a byte, the next block started by the interrupt routine.
TEST(pc_sound_program, DoubleBufferedStereoBlocksFollowEachOther) {
  SbRig rig{pc_sound_test::sb_config(pc::CardKind::SbPro)};
  uint8_t* ram = rig.m.mem.ram();
  const uint32_t middle = 0x20000 + 1024;
  for (uint32_t i = 0; i < 1024; ++i) {
    ram[middle - 1024 + i] = 0x11;  // lower half
    ram[middle + i] = 0x22;         // upper half
  }
  int32_t half_offset = -512;
  auto start_block = [&] {
    uint32_t at = uint32_t(int32_t(middle) + half_offset - 512);
    rig.program_dma(1, at, 1021, 0x48);
    rig.write(0x48);
    rig.write(0xFD);
    rig.write(0x03);
    rig.write(0x91);
  };
  rig.m.set_interrupt(0x0D, 0x1000, [&](pc::Regs&) {
    rig.irq_times.push_back(rig.m.now());
    rig.m.io.in8(0x22E);
    rig.m.io.out8(0x20, 0x20);
    start_block();
    half_offset = -half_offset;
  });
  rig.m.io.out8(0x21, uint8_t(rig.m.io.in8(0x21) & ~0x20));

  rig.reset();
  rig.write(0xD1);
  rig.set_mixer(0x0E, uint8_t((rig.mixer(0x0E) & ~0x22) | 0x22));
  rig.write(0x40);
  rig.write(0xE9);
  start_block();
  // The foreground polls: 20 us steps.
  for (int i = 0; i < 100000 && rig.irq_times.size() < 8; ++i) rig.m.advance(20 * kMicro);
  ASSERT_EQ(rig.irq_times.size(), 8u);

  const pc::Nanos block = 1022 * 23 * kMicro;
  for (size_t i = 1; i < rig.irq_times.size(); ++i) {
    pc::Nanos gap = rig.irq_times[i] - rig.irq_times[i - 1];
    EXPECT_GE(gap, block);
    EXPECT_LE(gap, block + 40 * kMicro) << "at most the foreground's step late";
  }
  ASSERT_GE(rig.host.bytes.size(), 8u * 1022);
  // Lower, lower again (the first interrupt replays it), then alternating.
  const uint8_t expect[] = {0x11, 0x11, 0x22, 0x11, 0x22, 0x11, 0x22, 0x11};
  for (size_t b = 0; b < 8; ++b) EXPECT_EQ(rig.host.bytes[b * 1022 + 500], expect[b]) << b;
  for (const auto& chunk : rig.host.chunks) EXPECT_EQ(chunk.format, (pc::AudioFormat{21739, 2, 8}));
}

}  // namespace
