// SPDX-License-Identifier: MIT
// The keyboard BIOS buffer, INT 16h 00h/01h, and DOS reading keys through it.
#include <gtest/gtest.h>

#include "pc/keyboard/key_names.h"
#include "pc/keyboard/keyboard_bios.h"
#include "tests/pc_services/dos_fixture.h"

namespace {

using testing_support::DosFixture;

// Adds INT 16h and direct access to the key buffer, so a test can push a key on the host's side
// and read it on the program's.
class pc_services_keyboard : public DosFixture {
 protected:
  pc::KeyboardBios& kb() { return *m->find<pc::KeyboardBios>(); }
  pc::Regs bios(uint16_t ax) {
    pc::Regs r;
    r.ax = ax;
    m->intr(0x16, r);
    return r;
  }
};

TEST_F(pc_services_keyboard, BufferHoldsFifteenKeys) {
  for (int i = 0; i < 15; ++i) EXPECT_TRUE(kb().push_key(0x1E, uint8_t('a' + i))) << i;
  // A refused key must not push out an older one; the reads below expect the first fifteen in
  // order, with the scan code in AH and the character in AL.
  EXPECT_FALSE(kb().push_key(0x1E, 'z')) << "the sixteenth slot stays free";
  EXPECT_EQ(kb().count(), 15);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(bios(0x0000).ax, 0x1E00 | ('a' + i));
  // The ring wraps around its end without losing a key.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(kb().push_key(0x30, uint8_t(i)));
    // An empty pop becomes FFFFh, which matches none of the expected keys, so a lost key fails
    // here.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(kb().pop().value_or(0xFFFF), 0x3000 | i);
  }
}

TEST_F(pc_services_keyboard, CheckLeavesTheKeyReadTakesIt) {
  pc::Regs r = bios(0x0100);
  // The zero flag set means that no key is waiting.
  EXPECT_TRUE(r.zf);
  kb().push_key(0x1C0D);
  kb().push_key(0x3B00);
  r = bios(0x0100);
  EXPECT_FALSE(r.zf);
  EXPECT_EQ(r.ax, 0x1C0D);
  EXPECT_EQ(bios(0x0100).ax, 0x1C0D) << "01h does not remove the key";
  EXPECT_EQ(bios(0x0000).ax, 0x1C0D);
  EXPECT_EQ(bios(0x0000).ax, 0x3B00);
  EXPECT_TRUE(bios(0x0100).zf);
}

TEST_F(pc_services_keyboard, EmptyCheckCostsTimeAndWaitRunsUntilAKeyArrives) {
  pc::Nanos t0 = m->now();
  // Without this cost, a program that polls in a loop would see its clock stand still, and a
  // scheduled key would never come due.
  bios(0x0100);
  EXPECT_GT(m->now(), t0) << "a poll that found nothing moves the clock";
  // A key typed at 50 ms (a scheduled event, as the host delivers it).
  m->sched.schedule(m->now() + 50 * pc::kMilli, [this](pc::Nanos) { kb().push_key(0x011B); });
  // Function 00h waits by letting emulated time run, so the key has to be scheduled before the
  // call.
  EXPECT_EQ(bios(0x0000).ax, 0x011B);
  EXPECT_GE(m->now(), t0 + 50 * pc::kMilli);
}

TEST_F(pc_services_keyboard, DosReadsExtendedKeysInTwoCallsAndFlushEmpties) {
  kb().push_key(0x4800);  // Up
  kb().push_key(0x1C0D);  // Enter
  // A key without a character gives 0 first and its scan code on the next call. Enter has a
  // character, so one call is enough.
  EXPECT_EQ(call(0x0800).al(), 0x00);
  EXPECT_EQ(call(0x0800).al(), 0x48);
  EXPECT_EQ(call(0x0800).al(), 0x0D);
  kb().push_key(0x3920);
  kb().push_key(0x3920);
  // 0Ch empties the buffer and then runs the input function named in AL. 0 names none, so the call
  // returns without waiting for a key.
  call(0x0C00);
  EXPECT_EQ(kb().count(), 0);
  EXPECT_TRUE(bios(0x0100).zf);
}

TEST(pc_services_key_names, IbmPcCodes) {
  struct Case {
    const char* name;
    uint16_t code;
  } cases[] = {
      {"Enter", 0x1C0D},     {"esc", 0x011B},  {"Space", 0x3920}, {"Tab", 0x0F09},
      {"Backspace", 0x0E08}, {"F1", 0x3B00},   {"F10", 0x4400},   {"F11", 0x8500},
      {"F12", 0x8600},       {"Up", 0x4800},   {"Down", 0x5000},  {"Left", 0x4B00},
      {"Right", 0x4D00},     {"Home", 0x4700}, {"End", 0x4F00},   {"PgUp", 0x4900},
      {"PgDn", 0x5100},      {"i", 0x1769},    {"I", 0x1749},     {"n", 0x316E},
      {"1", 0x0231},         {"!", 0x0221},    {"/", 0x352F},     {"M", 0x324D},
  };
  // Key names ignore case, as "esc" shows, but single letters do not: "i" and "I" share scan code
  // 17h and differ in the character, 69h and 49h.
  for (const auto& c : cases) EXPECT_EQ(pc::key_code(c.name).value_or(0), c.code) << c.name;
  EXPECT_FALSE(pc::key_code("F13"));
  EXPECT_FALSE(pc::key_code(""));
  EXPECT_FALSE(pc::key_code("ab"));
  EXPECT_EQ(pc::char_key_code(0x82), 0x0082) << "code page 437 letters come with scan code 0";
}

}  // namespace
