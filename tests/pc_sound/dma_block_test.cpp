// SPDX-License-Identifier: MIT
// The 8237 moves a device's request for many bytes as blocks; the bytes and the
// channel's counters, masks and status afterwards must be those of the same
// requests made one byte at a time, across terminal counts, autoinit, the
// address wrap inside a page, decrementing channels, other transfer types and
// pages above the megabyte.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "pc/machine.h"
#include "pc/sound/dma.h"

namespace {

constexpr uint16_t kPagePort[4] = {0x87, 0x83, 0x81, 0x82};

struct Side {
  pc::Machine m;
  pc::Dma& dma = m.add(std::make_unique<pc::Dma>(m));

  void program(int ch, uint8_t page, uint16_t address, uint16_t count, uint8_t mode) {
    m.io.out8(0x0A, uint8_t(ch + 4));
    m.io.out8(0x0C, 0);
    m.io.out8(0x0B, uint8_t((mode & 0xFC) | ch));
    m.io.out8(uint16_t(2 * ch), uint8_t(address));
    m.io.out8(uint16_t(2 * ch), uint8_t(address >> 8));
    m.io.out8(uint16_t(2 * ch + 1), uint8_t(count));
    m.io.out8(uint16_t(2 * ch + 1), uint8_t(count >> 8));
    m.io.out8(kPagePort[ch], page);
    m.io.out8(0x0A, uint8_t(ch));
  }
};

void expect_same_channel(const Side& a, const Side& b, int ch, int trial) {
  ASSERT_EQ(a.dma.next_address(ch), b.dma.next_address(ch)) << "trial " << trial;
  ASSERT_EQ(a.dma.count(ch), b.dma.count(ch)) << "trial " << trial;
  ASSERT_EQ(a.dma.masked(ch), b.dma.masked(ch)) << "trial " << trial;
  ASSERT_EQ(a.dma.reached_terminal_count(ch), b.dma.reached_terminal_count(ch))
      << "trial " << trial;
}

TEST(DmaBlocks, EqualByteByByteRequests) {
  std::mt19937 rng(8237);
  Side block, bytes;
  for (uint32_t i = 0; i < pc::Memory::kSize; ++i)
    block.m.mem.ram()[i] = bytes.m.mem.ram()[i] = uint8_t(rng());
  // Modes: single transfer, read or write or verify, with or without autoinit
  // and decrement; now and then a cascade channel.
  const uint8_t modes[] = {0x48, 0x44, 0x40, 0x58, 0x54, 0x68, 0x64, 0x78, 0x74, 0x4C, 0xC8};
  for (int trial = 0; trial < 2000; ++trial) {
    const int ch = int(rng() % 4);
    const uint8_t mode = modes[rng() % std::size(modes)];
    const uint8_t page = rng() % 8 ? uint8_t(rng() % 16) : uint8_t(0x10 + rng() % 0xF0);
    const uint16_t address = rng() % 2 ? uint16_t(rng()) : uint16_t(0xFFF0 + rng() % 32);
    const uint16_t count = uint16_t(rng() % 3000);
    block.program(ch, page, address, count, mode);
    bytes.program(ch, page, address, count, mode);
    for (int request = 0; request < 3; ++request) {
      const size_t n = rng() % 5000;
      std::vector<uint8_t> src(n), a(n, 0x11), b(n, 0x11);
      for (uint8_t& x : src) x = uint8_t(rng());
      const bool input = rng() % 2;
      size_t got_a = input ? block.dma.write(ch, src.data(), n) : block.dma.read(ch, a.data(), n);
      size_t got_b = 0;
      while (got_b < n && (input ? bytes.dma.write(ch, src.data() + got_b, 1)
                                 : bytes.dma.read(ch, b.data() + got_b, 1)) == 1)
        ++got_b;
      ASSERT_EQ(got_a, got_b) << "trial " << trial;
      ASSERT_EQ(a, b) << "trial " << trial;
      expect_same_channel(block, bytes, ch, trial);
    }
    ASSERT_EQ(block.m.io.in8(0x08), bytes.m.io.in8(0x08)) << "status, trial " << trial;
  }
  for (uint32_t i = 0; i < pc::Memory::kSize; ++i)
    ASSERT_EQ(block.m.mem.ram()[i], bytes.m.mem.ram()[i]) << "memory at " << i;
}

}  // namespace
