// SPDX-License-Identifier: MIT
// Interrupt delivery: only at safe points, only with the flag set and the line
// unmasked; the default timer routine's tick count; the PIT rate.
#include <gtest/gtest.h>

#include "pc/bios_timer.h"
#include "pc/layout.h"
#include "pc/pit.h"
#include "pc/standard_pc.h"

namespace {

using pc::kMilli;
using pc::kSecond;

TEST(Interrupts, DefaultTimerCountsAtEighteenPointTwoHertz) {
  auto m = pc::make_standard_pc({});
  m->pic.out8(0x21, 0xFE);  // only the timer
  m->advance_to(10 * kSecond);
  auto* timer = m->find<pc::BiosTimer>();
  ASSERT_NE(timer, nullptr);
  // 10 s x 1,193,182 / 65,536 = 182.06 ticks
  EXPECT_EQ(timer->ticks(), 182u);
}

TEST(Interrupts, HeldWhileFlagClearOrLineMasked) {
  pc::Machine m;
  int runs = 0;
  m.set_interrupt(0x08, 0x1000, [&](pc::Regs&) {
    ++runs;
    m.io.out8(0x20, 0x20);
  });
  m.pic.out8(0x21, 0xFE);
  m.cli();
  m.advance_to(100 * kMilli);
  EXPECT_EQ(runs, 0);
  m.sti();
  m.safe_point();
  EXPECT_EQ(runs, 1) << "requests while the flag was clear collapse into one (edge latch)";
  m.pic.out8(0x21, 0xFF);
  m.advance_to(200 * kMilli);
  EXPECT_EQ(runs, 1);
  m.pic.out8(0x21, 0xFE);
  m.safe_point();
  EXPECT_EQ(runs, 2);
}

TEST(Interrupts, NoEndOfInterruptBlocksFurtherDelivery) {
  pc::Machine m;
  int runs = 0;
  m.set_interrupt(0x08, 0x1000, [&](pc::Regs&) { ++runs; });
  m.pic.out8(0x21, 0xFE);
  m.advance_to(1 * kSecond);
  EXPECT_EQ(runs, 1);
  m.io.out8(0x20, 0x20);
  m.advance_to(2 * kSecond);
  EXPECT_EQ(runs, 2);
}

TEST(Interrupts, SlaveLineGoesThroughCascade) {
  pc::Machine m;
  int runs = 0;
  m.set_interrupt(0x72, 0x1000, [&](pc::Regs&) {
    ++runs;
    m.io.out8(0xA0, 0x20);
    m.io.out8(0x20, 0x20);
  });
  m.pic.out8(0x21, 0xFF);  // cascade masked
  m.pic.out8(0xA1, 0xFB);  // IRQ 10 open on the slave
  m.pic.raise(10);
  m.safe_point();
  EXPECT_EQ(runs, 0);
  m.pic.out8(0x21, 0xFB);  // open line 2 of the master
  m.safe_point();
  EXPECT_EQ(runs, 1);
}

// A card on IRQ 2 raises IRQ 9 on an AT; the BIOS's INT 71h ends it at the
// second controller and calls INT 0Ah, whose routine ends it at the first.
TEST(Interrupts, Irq2ArrivesAsIrq9AndIsRedirectedToInt0A) {
  auto m = pc::make_standard_pc({});
  int runs = 0;
  m->set_interrupt(0x0A, 0x1000, [&](pc::Regs&) {
    ++runs;
    EXPECT_EQ(m->pic.in_service(1), 0) << "ended at the second controller first";
    EXPECT_EQ(m->pic.in_service(0), 0x04) << "the cascade line in service";
    m->io.out8(0x20, 0x20);  // the routine of an IRQ below 8 ends it at the first only
  });
  m->pic.out8(0x21, 0xFB);  // only the cascade line
  m->pic.out8(0xA1, 0xFD);  // only IRQ 9
  for (int i = 1; i <= 3; ++i) {
    m->pic.raise(2);
    m->safe_point();
    EXPECT_EQ(runs, i);
    EXPECT_EQ(m->pic.in_service(0), 0);
    EXPECT_EQ(m->pic.in_service(1), 0);
  }
}

// Every hardware vector has a BIOS routine that ends the interrupt: a request
// no program claimed leaves no line in service to block the others.
TEST(Interrupts, UnclaimedLinesEndTheirInterrupt) {
  for (int irq : {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15}) {
    SCOPED_TRACE(irq);
    auto m = pc::make_standard_pc({});
    m->pic.out8(0x21, 0x00);
    m->pic.out8(0xA1, 0x00);
    m->pic.raise(irq);
    m->safe_point();
    EXPECT_EQ(m->pic.requests(0) | m->pic.requests(1), 0) << "delivered";
    EXPECT_EQ(m->pic.in_service(0), 0);
    EXPECT_EQ(m->pic.in_service(1), 0);
  }
}

struct PitCase {
  uint16_t divisor;
  int interrupts_in_one_second;
};

TEST(Pit, DivisorSetsRate) {
  const PitCase cases[] = {{372, 3207}, {182, 6555}, {1456, 819}, {0, 18}};
  for (const PitCase& c : cases) {
    pc::Machine m;
    int runs = 0;
    m.set_interrupt(0x08, 0x1000, [&](pc::Regs&) {
      ++runs;
      m.io.out8(0x20, 0x20);
    });
    m.pic.out8(0x21, 0xFE);
    m.io.out8(0x43, 0x36);
    m.io.out8(0x40, uint8_t(c.divisor));
    m.io.out8(0x40, uint8_t(c.divisor >> 8));
    m.advance_to(pc::kSecond);
    // Delivered once per safe point; step in small pieces so none collapse.
    runs = 0;
    for (pc::Nanos t = pc::kSecond; t < 2 * pc::kSecond; t += 50 * pc::kMicro) m.advance_to(t);
    EXPECT_NEAR(runs, c.interrupts_in_one_second, 1) << "divisor " << c.divisor;
  }
}

TEST(Memory, UnclaimedPortReadsFF) {
  pc::Machine m;
  EXPECT_EQ(m.inb(0x2F7), 0xFF);
  EXPECT_EQ(m.inw(0x2F7), 0xFFFF);
}

TEST(Memory, FarPointerWordsWrapInSegment) {
  pc::Machine m;
  m.mem.w16({0x2000, 0xFFFF}, 0x1234);
  EXPECT_EQ(m.mem.read8(0x2FFFF), 0x34);
  EXPECT_EQ(m.mem.read8(0x20000), 0x12);
}

}  // namespace
