// SPDX-License-Identifier: MIT
// The 8237: programming through the ports as a DOS program does, transfers in
// both directions, terminal count, autoinit, masks, and the 64 KB page rule.
#include "pc/sound/dma.h"

#include <gtest/gtest.h>

#include "pc/machine.h"

namespace {

using pc::Dma;

// Sets up 8237 channels inside a bare machine and checks what each transfer leaves behind. A test
// programs a channel through the I/O ports, then plays the device by calling read() for memory to
// device or write() for device to memory. It compares the bytes moved with the channel's address,
// mask and terminal count state. Two tests run once per channel and the others use fixed channels;
// every test gets its own machine, so no state carries over. The page ports are indexed by channel
// because their numbers follow no channel order.
constexpr uint16_t kPagePort[4] = {0x87, 0x83, 0x81, 0x82};

// The program's sequence: mask, flip-flop clear, mode, address, count, page, unmask.
void program(pc::Machine& m, int ch, uint32_t physical, uint16_t count, uint8_t mode) {
  // Bit 2 sets the mask and bits 0-1 pick the channel, so the channel stays stopped while its
  // registers are half written.
  m.io.out8(0x0A, uint8_t(ch + 4));
  // Address and count go through 8-bit ports, low byte first; clearing the flip-flop makes the
  // next write count as a low byte.
  m.io.out8(0x0C, 0);
  // The channel goes into bits 0-1, so the mode passed in must leave them zero: 48h on channel 3
  // becomes 4Bh.
  m.io.out8(0x0B, uint8_t(mode + ch));
  m.io.out8(uint16_t(2 * ch), uint8_t(physical));
  m.io.out8(uint16_t(2 * ch), uint8_t(physical >> 8));
  m.io.out8(uint16_t(2 * ch + 1), uint8_t(count));
  m.io.out8(uint16_t(2 * ch + 1), uint8_t(count >> 8));
  // Bits 16-23 go to the page register: 34560h splits into page 03h and address 4560h.
  m.io.out8(kPagePort[ch], uint8_t(physical >> 16));
  m.io.out8(0x0A, uint8_t(ch));
}

constexpr uint8_t kReadMode = 0x48;   // single, increment, memory to device
constexpr uint8_t kWriteMode = 0x44;  // single, increment, device to memory

class pc_sound_dma_channel : public ::testing::TestWithParam<int> {
 protected:
  pc::Machine m;
  // Must stay declared after the machine, which its initializer uses.
  Dma& dma = m.add(std::make_unique<Dma>(m));
};

TEST_P(pc_sound_dma_channel, ReadsMemoryUntilTerminalCountThenMasksItself) {
  const int ch = GetParam();
  for (uint32_t i = 0; i < 8; ++i) m.mem.ram()[0x34560 + i] = uint8_t(0x10 + i);
  program(m, ch, 0x34560, 4, kReadMode);  // count 4: five bytes
  EXPECT_FALSE(dma.masked(ch));
  EXPECT_EQ(dma.next_address(ch), 0x34560u);

  uint8_t got[8] = {};
  EXPECT_EQ(dma.read(ch, got, 8), 5u) << "count + 1 bytes, then the channel stops";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], 0x10 + i);
  EXPECT_TRUE(dma.masked(ch));
  // A masked channel moves nothing, so the request returns 0 instead of waiting.
  EXPECT_EQ(dma.read(ch, got, 1), 0u);
  // Status: the channel's terminal count bit, cleared by the read.
  EXPECT_EQ(m.io.in8(0x08) & 0x0F, 1 << ch);
  // The second read finds the bit gone because the first one cleared it.
  EXPECT_EQ(m.io.in8(0x08) & 0x0F, 0);
}

TEST_P(pc_sound_dma_channel, WritesMemoryForInput) {
  const int ch = GetParam();
  m.mem.ram()[0x21010] = 1;
  program(m, ch, 0x21010, 0, kWriteMode);  // one byte, as the DMA probe asks
  uint8_t in = 0x80;
  EXPECT_EQ(dma.write(ch, &in, 1), 1u);
  EXPECT_EQ(m.mem.ram()[0x21010], 0x80);
  EXPECT_TRUE(dma.reached_terminal_count(ch));
  EXPECT_EQ(dma.write(ch, &in, 1), 0u);
}

INSTANTIATE_TEST_SUITE_P(Channels, pc_sound_dma_channel, ::testing::Values(0, 1, 2, 3));

struct Fixture : ::testing::Test {
  pc::Machine m;
  Dma& dma = m.add(std::make_unique<Dma>(m));
};
using pc_sound_dma = Fixture;

TEST_F(pc_sound_dma, AddressWrapsInsideItsPage) {
  uint8_t* ram = m.mem.ram();
  // The 99 just past the page is a decoy that would turn up in got[2] if the address carried into
  // the page.
  ram[0x2FFFE] = 1, ram[0x2FFFF] = 2, ram[0x20000] = 3, ram[0x20001] = 4, ram[0x30000] = 99;
  program(m, 1, 0x2FFFE, 3, kReadMode);
  uint8_t got[4] = {};
  ASSERT_EQ(dma.read(1, got, 4), 4u);
  EXPECT_EQ(got[2], 3) << "the address counter does not carry into the page register";
  EXPECT_EQ(got[3], 4);
  // FFFEh + 4 wraps to 0002h, still in page 2.
  EXPECT_EQ(dma.next_address(1), 0x20002u);
}

TEST_F(pc_sound_dma, DirectionMismatchMovesNoData) {
  m.mem.ram()[0x5000] = 0x42;
  program(m, 1, 0x5000, 1, kWriteMode);
  uint8_t got[2] = {};
  EXPECT_EQ(dma.read(1, got, 2), 2u) << "the cycles still count";
  // The channel is set for device to memory, so the device reads FFh and memory keeps its byte.
  EXPECT_EQ(got[0], 0xFF);
  EXPECT_EQ(m.mem.ram()[0x5000], 0x42);
}

TEST_F(pc_sound_dma, AutoinitReloadsAndStaysOpen) {
  for (int i = 0; i < 4; ++i) m.mem.ram()[0x8000 + i] = uint8_t(i);
  // 10h adds autoinit. Count 3 is a four-byte block, so ten bytes run through it as 4 + 4 + 2 and
  // got[9] is byte 9 mod 4 = 1.
  program(m, 3, 0x8000, 3, kReadMode | 0x10);
  uint8_t got[10] = {};
  ASSERT_EQ(dma.read(3, got, 10), 10u);
  EXPECT_EQ(got[4], 0);
  EXPECT_EQ(got[9], 1);
  EXPECT_FALSE(dma.masked(3));
  EXPECT_TRUE(dma.reached_terminal_count(3));
}

TEST_F(pc_sound_dma, DecrementModeWalksDown) {
  for (int i = 0; i < 3; ++i) m.mem.ram()[0x9000 + i] = uint8_t(0xA0 + i);
  // 20h selects decrement, so the start address is the block's highest byte.
  program(m, 2, 0x9002, 2, kReadMode | 0x20);
  uint8_t got[3] = {};
  ASSERT_EQ(dma.read(2, got, 3), 3u);
  EXPECT_EQ(got[0], 0xA2);
  EXPECT_EQ(got[2], 0xA0);
}

TEST_F(pc_sound_dma, MaskRegisters) {
  m.io.out8(0x0E, 0);  // clear all masks
  for (int c = 0; c < 4; ++c) EXPECT_FALSE(dma.masked(c));
  // Writes all four masks at once, one bit per channel: 0101b masks 0 and 2 and opens 1 and 3.
  m.io.out8(0x0F, 0x05);  // mask 0 and 2
  EXPECT_TRUE(dma.masked(0));
  EXPECT_FALSE(dma.masked(1));
  EXPECT_TRUE(dma.masked(2));
  m.io.out8(0x0A, 0x02);  // unmask 2
  EXPECT_FALSE(dma.masked(2));
  m.io.out8(0x0A, 0x05);  // mask 1
  EXPECT_TRUE(dma.masked(1));
  m.io.out8(0x0D, 0);  // master clear masks everything
  for (int c = 0; c < 4; ++c) EXPECT_TRUE(dma.masked(c));
}

TEST_F(pc_sound_dma, CurrentAddressAndCountReadBackThroughTheFlipFlop) {
  program(m, 1, 0x21234, 0x03FE, kReadMode);
  uint8_t got[2];
  dma.read(1, got, 2);
  m.io.out8(0x0C, 0);
  uint16_t address = uint16_t(m.io.in8(0x02) | m.io.in8(0x02) << 8);
  uint16_t count = uint16_t(m.io.in8(0x03) | m.io.in8(0x03) << 8);
  EXPECT_EQ(address, 0x1236);
  // The count falls by one per byte moved: 3FEh - 2 = 3FCh.
  EXPECT_EQ(count, 0x03FC);
  EXPECT_EQ(m.io.in8(0x83), 0x02);
}

TEST_F(pc_sound_dma, AboveTheMegabyteReadsFloatingBus) {
  // Page 12h lies above the megabyte; the cycle still counts as one byte moved, but the device
  // sees FFh.
  program(m, 1, 0x120000, 0, kReadMode);
  uint8_t got = 0;
  EXPECT_EQ(dma.read(1, &got, 1), 1u);
  EXPECT_EQ(got, 0xFF);
}

}  // namespace
