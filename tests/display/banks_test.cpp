// SPDX-License-Identifier: MIT
// Bank switching and the window walk on every adapter's chip.
#include "display/banks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "display/video_mode.h"
#include "display/window_walk.h"
#include "pc/video/vesa_chip.h"
#include "pc/video/vga.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

using display::kFrameBytes;

// Checks bank switching from three sides: the bytes that land in video memory, the port accesses
// in the machine's trace, and the registers handed to the video BIOS. Tests run per adapter code
// put a fresh rig into its mode, push a frame or a few rows through the window walk, and compare
// with video memory read directly rather than through the window. The register tests call set_bank
// itself and look at the trace or at a handler placed on interrupt 10h. Each case builds its own
// rig, so no bank or mode state carries over.
class EveryAdapter : public testing::TestWithParam<int> {};

TEST_P(EveryAdapter, FullFramePatternReadsBackThroughTheWindowWalk) {
  const int code = GetParam();
  Rig rig(code);
  RIG_READY(rig);
  rig.enter_mode();
  const std::vector<uint8_t> pattern = frame_pattern(kFrameBytes, uint8_t(code));
  display::copy_to_frame(*rig.p, 0, 640, 480, pattern.data());

  std::vector<uint8_t> expected = rig.vram_range(0, 0x50000);
  for (uint32_t i = 0; i < kFrameBytes; ++i) expected[i] = pattern[i];
  EXPECT_EQ(rig.vram_range(0, 0x50000), expected);

  // And back out of video memory through the window.
  std::vector<uint8_t> read(kFrameBytes);
  display::copy_from_frame(*rig.p, 0, 640, 480, read.data());
  // Stops at the first wrong byte and prints its offset; a mismatch at 65,536 or a multiple of it
  // points at the bank step.
  for (uint32_t i = 0; i < kFrameBytes; ++i) ASSERT_EQ(read[i], expected[i]) << i;
}

TEST_P(EveryAdapter, ClearFrameZeroesAllFiveBanks) {
  const int code = GetParam();
  Rig rig(code);
  RIG_READY(rig);
  rig.enter_mode();
  // Six banks are filled but only five may be cleared. The five end at 327,680, which is 20,480
  // bytes past the 307,200 of the frame, so the clear goes by whole banks and the sixth shows any
  // overrun.
  rig.fill_vram(0, 0x60000, 0x5A);
  display::clear_frame(*rig.p);
  const std::vector<uint8_t> after = rig.vram_range(0, 0x60000);
  EXPECT_TRUE(
      std::all_of(after.begin(), after.begin() + 0x50000, [](uint8_t v) { return v == 0; }));
  EXPECT_TRUE(
      std::all_of(after.begin() + 0x50000, after.end(), [](uint8_t v) { return v == 0x5A; }));
}

// A 16-byte row from window offset 65,530 takes six bytes in bank 0 and ten
// from offset 0 of bank 1; a 300-byte row ending at offset 65,299 carries its
// row skip of 340 into bank 1 at offset 104.
TEST_P(EveryAdapter, RowsAcrossABankBorderLandInTheNextBank) {
  const int code = GetParam();
  Rig rig(code);
  RIG_READY(rig);
  rig.enter_mode();
  const std::vector<uint8_t> row16 = frame_pattern(16, 1);
  display::copy_to_frame(*rig.p, 65530, 16, 1, row16.data());
  EXPECT_EQ(rig.vram_range(65530, 6), std::vector<uint8_t>(row16.begin(), row16.begin() + 6));
  EXPECT_EQ(rig.vram_range(0x10000, 10), std::vector<uint8_t>(row16.begin() + 6, row16.end()));

  const std::vector<uint8_t> rows = frame_pattern(600, 2);
  // The start is 101 * 640 + 360 = 65,000, so the first row stays in bank 0. The second begins 640
  // bytes later at 65,640, which is 65,536 + 104.
  display::copy_to_frame(*rig.p, display::linear_offset(360, 101), 300, 2, rows.data());
  EXPECT_EQ(rig.vram(65299), rows[299]);
  EXPECT_EQ(rig.vram_range(0x10000 + 104, 300),
            std::vector<uint8_t>(rows.begin() + 300, rows.end()));
}

// Range leaves out its upper end, so the codes run from 0 to 22.
INSTANTIATE_TEST_SUITE_P(Codes, EveryAdapter, testing::Range(0, 23));

struct BankRegisterCase {
  int code;
  uint8_t bank;
  std::vector<std::string> lines;  // consecutive trace lines of the method
};

class BankRegisters : public testing::TestWithParam<BankRegisterCase> {};

// The expected lines must appear next to each other and in this order, but other accesses may come
// before or after them. Tracing is switched on after enter_mode so that the search looks at what
// set_bank did.
TEST_P(BankRegisters, TheMethodWritesTheseValues) {
  const BankRegisterCase& c = GetParam();
  Rig rig(c.code);
  RIG_READY(rig);
  rig.enter_mode();
  rig.m->trace.capture(true);
  display::set_bank(*rig.p, c.bank);
  const auto& trace = rig.trace();
  auto at = std::search(trace.begin(), trace.end(), c.lines.begin(), c.lines.end());
  EXPECT_NE(at, trace.end()) << testing::PrintToString(trace);
}

// A word write to an index port carries the index in its low byte and the value in its high byte:
// "outw 03c4 060e" puts 06h into register 0Eh. The same bank 4 shows up as 44h for code 3, 40h for
// code 21 and 10h for code 10, so an expected value can't be carried from one adapter to another.
INSTANTIATE_TEST_SUITE_P(
    Examples, BankRegisters,
    testing::Values(
        BankRegisterCase{3, 4, {"outb 03bf 03", "outb 03d8 a0", "outb 03cd 44"}},
        BankRegisterCase{11, 4, {"outb 03cd 64"}}, BankRegisterCase{2, 4, {"outw 03c4 060e"}},
        BankRegisterCase{21, 4, {"outb 03ce 45", "outb 03cf 40"}},
        BankRegisterCase{10, 4, {"outb 03c4 18", "outb 03c5 10"}},
        // Everex: bank 4 through bank bit 2 in SR 0Eh, not onto bank 0.
        BankRegisterCase{12, 4, {"outb 03c4 0e", "inb 03c5 00", "outw 03c4 040e"}},
        BankRegisterCase{
            14, 1, {"outw 46e8 001e", "outw 0103 0080", "outw 46e8 000e", "outw 03d6 0410"}},
        BankRegisterCase{22, 3, {"outw 03c4 87a7", "outw 03c4 03c5", "outw 03c4 00a7"}}));

TEST(SetBank, AnAdapterCodeAbove22TouchesNoPort) {
  Rig rig(1);
  // The rig is built with a valid code first, because the code also picks the machine's chip; only
  // the program's copy is then moved out of range.
  rig.p->display.adapter_code = 23;
  rig.m->trace.capture(true);
  display::set_bank(*rig.p, 2);
  EXPECT_TRUE(rig.trace().empty());
}

TEST(SetBank, NextBankStepsTheCallersCopy) {
  Rig rig(19);
  rig.m->trace.capture(true);
  // FFh stands for "before the first bank": adding one wraps the byte to 0, so the first step
  // selects bank 0. The whole trace is compared, so a second port access would fail the test.
  uint8_t bank = 0xFF;
  display::next_bank(*rig.p, bank);
  EXPECT_EQ(bank, 0);
  EXPECT_EQ(rig.trace(), std::vector<std::string>{"outb 03d6 00"});
}

// The video BIOS calls the methods make, caught at the vector.
struct BiosCalls {
  std::vector<pc::Regs> calls;
  uint16_t granularity_kb = 4;
  // The handler keeps references to this object and to the rig, so both must be alive whenever
  // interrupt 10h is called.
  void install(Rig& rig) {
    rig.m->set_interrupt(0x10, 0xF000, [this, &rig](pc::Regs& r) {
      // Saved before the answer overwrites AX, so the tests see the registers as the caller set
      // them.
      calls.push_back(r);
      if (r.ax == 0x4F01) {
        // Offset 4 of the VBE mode information block is the granularity of window A in KB. AX =
        // 004Fh then reports success; other functions are recorded and return with their registers
        // unchanged.
        rig.m->mem.w16({r.es, uint16_t(r.di + 4)}, granularity_kb);
        r.ax = 0x004F;
      }
    });
  }
};

// Later runs ask about mode 100h, as the chooser does on the first run.
TEST(VesaWindow, FactorFromTheGranularityOfMode100hAsTheChooserAsks) {
  // The factor is 64 divided by the granularity, and the position is bank times factor: 4 KB gives
  // 16, so bank 3 is at 48.
  struct Case {
    uint16_t granularity_kb;
    uint8_t factor;
    uint8_t bank;
    uint16_t position;
  };
  // 1 KB: bank 4 is position 256, which needs 16 bits (8 bits would give 0).
  for (const Case c :
       {Case{4, 16, 3, 48}, Case{64, 1, 4, 4}, Case{16, 4, 2, 8}, Case{1, 64, 4, 256}}) {
    Rig rig(1);
    BiosCalls bios;
    bios.granularity_kb = c.granularity_kb;
    bios.install(rig);
    display::query_vesa_window_factor(*rig.p);
    ASSERT_EQ(bios.calls.size(), 1u);
    EXPECT_EQ(bios.calls[0].ax, 0x4F01);
    EXPECT_EQ(bios.calls[0].cx, 0x100);
    EXPECT_EQ(rig.p->display.vesa_window_factor, c.factor);
    display::set_bank(*rig.p, c.bank);
    // One more call, not two: set_bank works from the stored factor and does not ask for the
    // granularity again.
    ASSERT_EQ(bios.calls.size(), 2u);
    EXPECT_EQ(bios.calls[1].ax, 0x4F05);
    EXPECT_EQ(bios.calls[1].bx, 0x0000);
    EXPECT_EQ(bios.calls[1].dx, c.position) << c.granularity_kb;
  }
}

TEST(VesaWindow, FourKilobyteGranularityOnTheVesaChip) {
  Rig rig(1);
  RIG_READY(rig);
  auto* vesa = dynamic_cast<pc::video::VesaChip*>(&rig.m->find<pc::video::Vga>()->chip());
  ASSERT_NE(vesa, nullptr);
  // Has to come before enter_mode, which asks for the granularity and stores the factor.
  vesa->set_granularity_kb(4);
  rig.m->trace.capture(true);
  rig.enter_mode();
  EXPECT_EQ(rig.p->display.vesa_window_factor, 16);
  display::set_bank(*rig.p, 3);
  // Bank 3 times factor 16 is 48, or 30h.
  EXPECT_EQ(rig.trace().back(), "int 10 ax=4f05 bx=0000 dx=0030");
  const std::vector<uint8_t> pattern = frame_pattern(kFrameBytes, 77);
  display::copy_to_frame(*rig.p, 0, 640, 480, pattern.data());
  EXPECT_EQ(rig.vram_range(0, kFrameBytes), pattern);
}

TEST(VesaWindow, AGranularityOf0KeepsTheFactor) {
  Rig rig(1);
  BiosCalls bios;
  bios.granularity_kb = 0;
  bios.install(rig);
  // Seven is no quotient of 64 and a power of two, so finding it afterwards shows that the stored
  // factor was left alone.
  rig.p->display.vesa_window_factor = 7;
  display::query_vesa_window_factor(*rig.p);
  EXPECT_EQ(rig.p->display.vesa_window_factor, 7);
}

TEST(SetVideoMode, RequestsPickTheirColumnAndVesaMode) {
  struct Case {
    int code;
    int request;
    uint16_t ax, bx;
  };
  for (const Case c :
       {Case{1, 2, 0x4F02, 0x101}, Case{1, 1, 0x4F02, 0x100}, Case{1, 3, 0x4F02, 0x103},
        Case{4, 2, 0x0067, 0x101}, Case{4, 1, 0x0066, 0x100}, Case{4, 3, 0x0069, 0x103},
        Case{22, 2, 0x005E, 0x101}, Case{12, 2, 0x0070, 0x0031}, Case{12, 1, 0x0070, 0x0031}}) {
    Rig rig(c.code);
    BiosCalls bios;
    bios.install(rig);
    // Set by hand instead of through enter_mode, which would make BIOS calls of its own and upset
    // the count of one.
    rig.p->display.mode_words = display::kModeTable[c.code];
    display::set_video_mode(*rig.p, c.request);
    ASSERT_EQ(bios.calls.size(), 1u);
    EXPECT_EQ(bios.calls[0].ax, c.ax) << c.code << " " << c.request;
    EXPECT_EQ(bios.calls[0].bx, c.bx) << c.code << " " << c.request;
  }
}

TEST(SetVideoMode, EverexStartedFromTheConfigurationUsesBl30h) {
  Rig rig(12);
  BiosCalls bios;
  bios.install(rig);
  rig.p->display.mode_words = {0x0000, 0, 0};  // as the configuration record leaves them
  display::set_video_mode(*rig.p, 2);
  ASSERT_EQ(bios.calls.size(), 1u);
  EXPECT_EQ(bios.calls[0].ax, 0x0070);
  // With the table's words the same request gives BL = 31h, as the test above expects; with zeroed
  // words it is 30h, while AX stays 0070h.
  EXPECT_EQ(bios.calls[0].bl(), 0x30);
}

}  // namespace
}  // namespace display_test
