// SPDX-License-Identifier: MIT
// The XMS driver: finding it, allocating and freeing from the pool, moves
// between blocks and conventional memory (through whatever the bus maps at
// A000h), and every refusal with its error code.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/standard_pc.h"
#include "pc/xms/xms_driver.h"

namespace {

namespace xe = pc::xms_error;

// A 64 KB window at A000h onto 1 MB of "video memory", banked by a plain
// variable: enough to see that a move goes through the bus, not around it.
struct BankedWindow : pc::MemoryHandler {
  // Sixteen banks of 64 KB, so bank has to stay within 0 to 15.
  std::vector<uint8_t> vram = std::vector<uint8_t>(0x100000, 0);
  int bank = 0;
  // With bank 2, address A0005h reads vram[20005h].
  uint8_t read8(uint32_t linear) override { return vram[bank * 0x10000 + (linear - 0xA0000)]; }
  void write8(uint32_t linear, uint8_t v) override {
    vram[bank * 0x10000 + (linear - 0xA0000)] = v;
  }
};

struct XmsFixture : ::testing::Test {
  static constexpr uint16_t kSeg = 0x1000;

  void boot(pc::MachineConfig c) {
    m = pc::make_standard_pc(c);
    m->trace.capture(true);
    // The mapping belongs to one machine, so each boot has to make it again.
    m->mem.map(0xA0000, 0x10000, &window);
  }
  void SetUp() override { boot({}); }

  // Asks the multiplex interrupt for the driver's entry point, which comes back in ES:BX. The
  // driver is then reached by a far call, not by an interrupt.
  pc::FarPtr entry() {
    pc::Regs r;
    r.ax = 0x4310;
    m->intr(0x2F, r);
    return {r.es, r.bx};
  }
  // The function number goes in AH. DX is the size in KB when allocating and the handle when
  // freeing.
  pc::Regs xms(uint8_t fn, uint16_t dx = 0) {
    pc::Regs r;
    r.ax = uint16_t(fn << 8);
    r.dx = dx;
    m->far_call(entry(), r);
    return r;
  }
  // Builds the 16-byte record for function 0Bh: length at 0, source handle at 4 and offset at 6,
  // destination handle at 10 and offset at 12, low byte first. It is filled byte by byte because a
  // plain struct would pad the 32-bit field at 6. DS:SI points to it.
  pc::Regs move(uint32_t len, uint16_t sh, uint32_t so, uint16_t dh, uint32_t doff) {
    uint8_t rec[16];
    auto put32 = [&](int at, uint32_t v) {
      for (int i = 0; i < 4; ++i) rec[at + i] = uint8_t(v >> (8 * i));
    };
    put32(0, len);
    rec[4] = uint8_t(sh);
    rec[5] = uint8_t(sh >> 8);
    put32(6, so);
    rec[10] = uint8_t(dh);
    rec[11] = uint8_t(dh >> 8);
    put32(12, doff);
    m->mem.write({kSeg, 0}, rec, sizeof rec);
    pc::Regs r;
    r.ax = 0x0B00;
    r.ds = kSeg;
    r.si = 0;
    m->far_call(entry(), r);
    return r;
  }
  // With handle 0 the offset field holds a segment:offset pair, not a linear address: far(0xA000,
  // 0) is A0000000h.
  static uint32_t far(uint16_t seg, uint16_t off) { return uint32_t(seg) << 16 | off; }

  // Declared before m, so it is destroyed after the machine that holds a pointer to it.
  BankedWindow window;
  std::unique_ptr<pc::Machine> m;
};

using pc_services_xms = XmsFixture;

TEST_F(pc_services_xms, FoundThroughTheMultiplexInterrupt) {
  pc::Regs r;
  r.ax = 0x4300;
  m->intr(0x2F, r);
  EXPECT_EQ(r.al(), 0x80);
  EXPECT_EQ(entry().seg, 0x0600);
  // The version is in BCD: 0300h is 3.00.
  EXPECT_EQ(xms(0x00).ax, 0x0300);
  pc::MachineConfig none;
  none.xms = false;
  boot(none);
  r.ax = 0x4300;
  m->intr(0x2F, r);
  EXPECT_EQ(r.al(), 0x00);
}

TEST_F(pc_services_xms, AllocateFromThePoolAndFree) {
  pc::MachineConfig c;
  c.xms_kb = 640;
  // Two blocks of 320 KB use up the 640 KB pool exactly, so even 1 KB more has to fail.
  boot(c);
  pc::Regs a = xms(0x09, 320);
  ASSERT_EQ(a.ax, 1);
  EXPECT_EQ(a.dx, 1);
  pc::Regs b = xms(0x09, 320);
  ASSERT_EQ(b.ax, 1);
  EXPECT_EQ(b.dx, 2);
  pc::Regs full = xms(0x09, 1);
  EXPECT_EQ(full.ax, 0);
  EXPECT_EQ(full.bl(), xe::kOutOfMemory);
  EXPECT_EQ(xms(0x0A, 1).ax, 1);
  EXPECT_EQ(xms(0x09, 320).dx, 1) << "freed memory and handle are given again";
  pc::Regs bad = xms(0x0A, 0xFFFF);
  EXPECT_EQ(bad.ax, 0);
  EXPECT_EQ(bad.bl(), xe::kBadHandle);
  pc::Regs other = xms(0x08);
  EXPECT_EQ(other.ax, 0);
  EXPECT_EQ(other.bl(), xe::kNotImplemented);
  EXPECT_EQ(m->trace.lines()[1], "xms 09 dx=0140 -> 0001");
}

TEST_F(pc_services_xms, MovesThroughTheBankedWindow) {
  uint16_t h = xms(0x09, 320).dx;
  // Store: bank 2 of the frame into the block at 128 KB.
  window.bank = 2;
  // Filled straight in the array, past the bus, so the move is the only step that goes through the
  // window. Adding 7 each time gives 256 different values in a row, so a copy that is a few bytes
  // off would not match.
  for (int i = 0; i < 0x10000; ++i) window.vram[2 * 0x10000 + i] = uint8_t(i * 7);
  ASSERT_EQ(move(0x10000, 0, far(0xA000, 0), h, 0x20000).ax, 1);
  EXPECT_EQ(m->trace.lines().back(), "xms 0b len=00010000 0000:a000:0000 -> 0001:00020000 -> 0001");
  // Restore into bank 4.
  window.bank = 4;
  ASSERT_EQ(move(0x10000, h, 0x20000, 0, far(0xA000, 0)).ax, 1);
  EXPECT_EQ(std::memcmp(&window.vram[4 * 0x10000], &window.vram[2 * 0x10000], 0x10000), 0);
  // Plain RAM on both ends: conventional to conventional.
  m->mem.write({0x3000, 0}, "abcd", 4);
  // Copying upwards byte by byte would read bytes it had just written and give "ababab".
  ASSERT_EQ(move(4, 0, far(0x3000, 0), 0, far(0x3000, 2)).ax, 1);
  char got[6] = {};
  m->mem.read({0x3000, 0}, got, 6);
  EXPECT_EQ(std::string(got, 6), std::string("ababcd"))
      << "an overlapping move reads before it writes";
}

TEST_F(pc_services_xms, RefusedMovesMoveNothing) {
  pc::MachineConfig c;
  c.xms_kb = 1024;
  boot(c);
  uint16_t h = xms(0x09, 64).dx;  // 65,536 bytes
  // The start is checked apart from the length. In a 64 KB block, offset 10000h is a bad offset,
  // while FFFEh with 4 bytes is a bad length. FFFFFFFEh + 4 wraps to 2 and would look fine in 32
  // bits. F000:FFF0 is FFFF0h, still below 1 MB, so its 20h bytes fail on length; FFFF:0010 is
  // 100000h and fails on the offset.
  struct Case {
    const char* what;
    uint32_t len;
    uint16_t sh;
    uint32_t so;
    uint16_t dh;
    uint32_t doff;
    uint8_t error;
  } cases[] = {
      {"odd length", 3, 0, far(0xA000, 0), h, 0, xe::kBadLength},
      {"no such source", 2, 0xFFFF, 0, h, 0, xe::kBadSourceHandle},
      {"freed-never source", 2, 7, 0, h, 0, xe::kBadSourceHandle},
      {"no such destination", 2, h, 0, 0xFFFF, 0, xe::kBadDestHandle},
      {"source offset past the end", 2, h, 0x10000, 0, far(0x3000, 0), xe::kBadSourceOffset},
      {"destination offset past the end", 2, 0, far(0x3000, 0), h, 0x10002, xe::kBadDestOffset},
      {"source runs past the end", 4, h, 0xFFFE, 0, far(0x3000, 0), xe::kBadLength},
      {"destination runs past the end", 0x10002, 0, far(0x3000, 0), h, 0, xe::kBadLength},
      {"length wraps 32 bits", 0xFFFFFFFE, h, 4, 0, far(0x3000, 0), xe::kBadLength},
      {"conventional source past 1 MB", 0x20, 0, far(0xF000, 0xFFF0), h, 0, xe::kBadLength},
      {"conventional destination past 1 MB", 2, h, 0, 0, far(0xFFFF, 0x0010), xe::kBadDestOffset},
  };
  std::vector<uint8_t>& block = *m->find<pc::XmsDriver>()->block(h);
  // Different fill values on the two sides, so a refused move that had copied something would show
  // as a changed byte.
  std::fill(block.begin(), block.end(), 0x5A);
  m->mem.fill({0x3000, 0}, 0x11, 16);
  for (const Case& k : cases) {
    pc::Regs r = move(k.len, k.sh, k.so, k.dh, k.doff);
    EXPECT_EQ(r.ax, 0) << k.what;
    EXPECT_EQ(r.bl(), k.error) << k.what;
  }
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0x5A; }));
  EXPECT_EQ(m->mem.read8(0x30000), 0x11);
  // The last case has length 2 and a bad destination offset, hence the zeros in the length and the
  // error a6.
  EXPECT_EQ(m->trace.lines().back().substr(0, 16), "xms 0b len=00000");
  EXPECT_NE(m->trace.lines().back().find("-> error a6"), std::string::npos);
  // A move of the last bytes exactly fits.
  EXPECT_EQ(move(2, h, 0xFFFE, 0, far(0x3000, 0)).ax, 1);
}

TEST_F(pc_services_xms, NoPoolWithoutXms) {
  pc::MachineConfig c;
  c.xms = false;
  boot(c);
  // The driver object is there without XMS too, but its pool is empty.
  EXPECT_EQ(m->find<pc::XmsDriver>()->free_kb(), 0u);
}

}  // namespace
