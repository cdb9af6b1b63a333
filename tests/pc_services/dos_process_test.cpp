// SPDX-License-Identifier: MIT
// What DOS gives the program: the PSP with the command tail, the environment
// block, the memory block and the time of day from the BIOS tick count.
#include <gtest/gtest.h>

#include "pc/dos/dos_clock.h"
#include "pc/dos/dos_errors.h"
#include "pc/layout.h"
#include "tests/pc_services/dos_fixture.h"

namespace {

using namespace pc::layout;
using testing_support::DosFixture;

class pc_services_dos_process : public DosFixture {
 protected:
  // Copies emulated memory into a string that keeps its zero bytes, so a whole block can be
  // compared at once.
  std::string bytes(uint16_t seg, uint16_t off, size_t n) {
    std::string s(n, '\0');
    m->mem.read({seg, off}, s.data(), n);
    return s;
  }
};

TEST_F(pc_services_dos_process, PspHoldsMemoryTopEnvironmentAndTail) {
  pc::MachineConfig c;
  c.command_tail = " M";
  boot(c);
  EXPECT_EQ(call(0x5100).bx, kPspSeg);
  EXPECT_EQ(call(0x6200).bx, kPspSeg);
  EXPECT_EQ(bytes(kPspSeg, 0, 2), "\xCD\x20");
  // The word at 02h is the first segment past the program's memory: A000h * 16 = 640 KB.
  EXPECT_EQ(m->mem.r16({kPspSeg, 0x02}), 0xA000);
  EXPECT_EQ(m->mem.r16({kPspSeg, 0x2C}), kEnvSeg);
  // The count leaves out the carriage return that ends the tail, so " M" counts 2 but takes 3
  // bytes.
  EXPECT_EQ(m->mem.r8({kPspSeg, 0x80}), 2);
  EXPECT_EQ(bytes(kPspSeg, 0x81, 3), " M\r");
  // The length is given because the table contains a zero, where a plain C string would stop.
  EXPECT_EQ(bytes(kPspSeg, 0x18, 6), std::string("\x01\x01\x01\x00\x02\xFF", 6));
}

TEST_F(pc_services_dos_process, OverlongTailIsCutToWhatThePspHolds) {
  pc::MachineConfig c;
  c.command_tail = " " + std::string(300, 'A');
  boot(c);
  // The tail area has 128 bytes; less the count byte and the carriage return, 126 remain. The
  // return then falls on FFh, the last byte of the PSP.
  EXPECT_EQ(m->mem.r8({kPspSeg, 0x80}), 126);
  EXPECT_EQ(m->mem.r8({kPspSeg, 0x81 + 126}), 0x0D);
}

TEST_F(pc_services_dos_process, EnvironmentBlockAsDosLaysItOut) {
  pc::MachineConfig c;
  c.env = {{"BLASTER", "A220 I5 D1 T6"}, {"ULTRASND", "240,1,1,11,5"}};
  boot(c);
  // An empty string ends the variables, then come the word 0001h and the program's path. The 61
  // bytes include the literal's own closing zero, so the byte after the path is checked as well.
  const std::string want =
      std::string("BLASTER=A220 I5 D1 T6\0ULTRASND=240,1,1,11,5\0\0\x01\0C:\\MP#64.EXE\0", 61);
  EXPECT_EQ(bytes(kEnvSeg, 0, want.size()), want);
}

TEST_F(pc_services_dos_process, EnvironmentThatDoesNotFitLeavesOutVariablesNotThePath) {
  pc::MachineConfig c;
  c.env = {{"A", "1"}, {"BIG", std::string(5000, 'x')}, {"B", "2"}};
  boot(c);
  // BIG is skipped on its own: B comes after it and is still stored.
  const std::string want = std::string("A=1\0B=2\0\0\x01\0C:\\MP#64.EXE\0", 25);
  EXPECT_EQ(bytes(kEnvSeg, 0, want.size()), want);
}

TEST_F(pc_services_dos_process, ResizeKeepsTheBlockInsideConventionalMemory) {
  // The block starts at segment 0800h, so A000h - 0800h = 9800h paragraphs is the limit. A request
  // above it fails and returns that limit in BX, while a wrong segment leaves BX as it was.
  struct Case {
    uint16_t es, bx;
    bool cf;
    uint16_t ax, bx_after;
  } cases[] = {
      {kPspSeg, 0x3000, false, 0x4A00, 0x3000},
      {kPspSeg, 0x9800, false, 0x4A00, 0x9800},
      {kPspSeg, 0x9801, true, pc::dos_error::kInsufficientMemory, 0x9800},
      {kPspSeg, 0xFFFF, true, pc::dos_error::kInsufficientMemory, 0x9800},
      {0x2000, 0x0100, true, pc::dos_error::kInvalidBlock, 0x0100},
  };
  for (const Case& k : cases) {
    pc::Regs r = call(0x4A00, pc::Regs{.bx = k.bx, .es = k.es});
    EXPECT_EQ(r.cf, k.cf) << std::hex << k.bx;
    EXPECT_EQ(r.ax, k.ax) << std::hex << k.bx;
    EXPECT_EQ(r.bx, k.bx_after) << std::hex << k.bx;
  }
  EXPECT_EQ(m->find<pc::DosServices>()->block_paragraphs(), 0x9800);
  EXPECT_EQ(m->trace.lines()[2], "int 21 ah=4a es=0800 bx=9801 -> error 0008 bx=9800");
}

TEST(pc_services_dos_clock, TimeOfDayFromTicks) {
  // Hundredths are cut, not rounded: one tick is 5.49 hundredths and gives 5.
  struct Case {
    uint32_t ticks;
    pc::DosTime want;
  } cases[] = {
      {0, {0, 0, 0, 0}},
      {1, {0, 0, 0, 5}},    // 54.9 ms
      {18, {0, 0, 0, 98}},  // 0.988 s
      {19, {0, 0, 1, 4}},
      {1092, {0, 0, 59, 97}},  // 59.98 s
      {1093, {0, 1, 0, 3}},
      {65543, {0, 59, 59, 98}},
      {65544, {1, 0, 0, 3}},
      {0x1800AF, {23, 59, 59, 94}},
      {0x1800B0, {23, 59, 59, 99}},   // the BIOS wraps to 0 at this count
      {0x1800B0 + 19, {0, 0, 1, 4}},  // a count past a day wraps
  };
  for (const Case& c : cases) EXPECT_EQ(pc::dos_time_of_day(c.ticks), c.want) << c.ticks;
}

TEST_F(pc_services_dos_process, TimeOfDayReadsTheBiosTickCount) {
  m->mem.w32({kBdaSeg, kTickCountOff}, 65543 + 1093);
  pc::Regs r = call(0x2C00);
  // 66,636 ticks are about 3660.01 s, or 1:01:00.01. CH and CL hold hour and minute, DH and DL
  // second and hundredths.
  EXPECT_EQ(r.cx, 0x0101);
  EXPECT_EQ(r.dx, 0x0001);
}

}  // namespace
