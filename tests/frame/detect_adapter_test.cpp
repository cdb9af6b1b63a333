// SPDX-License-Identifier: MIT
// The adapter detection of the first run, on every stand-in chip: what the
// chipset and VESA tests write on the dialog's screen, the VESA window factor
// (granularity 0 leaves it alone) and the warning about window A.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/program.h"
#include "frame/frame.h"
#include "pc/standard_pc.h"
#include "pc/video/vesa_chip.h"
#include "pc/video/vga.h"

namespace {

// Each test builds a fresh PC around one numbered SVGA chip, sets mode 12h and runs
// frame::detect_adapter, then judges it by the INT 10h function 13h lines captured in the trace
// and by the program's VESA window factor. Whole trace lines are compared, padding included,
// except for the warning, which is matched by its beginning. In these lines dx holds the row in
// its high byte and the column in its low byte, so 0c04 is row 12, column 4.
constexpr char kDetectedLine[] = "int 10 ax=1301 bx=0005 cx=0014 dx=0c04 \"DETECTED:           \"";
constexpr char kVesaLine[] = "int 10 ax=1301 bx=0002 cx=0014 dx=0d0f \"VESA COMPATiBLE SVGA\"";
constexpr char kUnknownLine[] = "int 10 ax=1301 bx=0002 cx=0014 dx=0c10 \"ISMERETLEN SVGA     \"";
constexpr char kWarningPrefix[] = "int 10 ax=1301 bx=0001 cx=0042 dx=0f05 \"VESA HIBA!";

// The chipset name at row 12, column 15, colour 2.
std::string name_line(const std::string& name) {
  // The cx=0014 field stands for 20 characters, so the name is filled up to 20: "TRiDENT SVGA" has
  // 12 and gets 8 spaces. A name longer than 20 would wrap the unsigned subtraction and make
  // std::string throw.
  return "int 10 ax=1301 bx=0002 cx=0014 dx=0c0f \"" + name + std::string(20 - name.size(), ' ') +
         "\"";
}

// The program is built on the machine and the issue, so it is declared after both and destroyed
// before them.
struct Detect {
  std::unique_ptr<pc::Machine> m;
  data::IssueData issue;
  std::unique_ptr<Program> p;
  explicit Detect(int code) {
    pc::MachineConfig config;
    config.svga = code;
    m = pc::make_standard_pc(config);
    p = std::make_unique<Program>(*m, issue);
    pc::Regs r;
    r.ax = 0x0012;  // the dialog's screen
    m->intr(0x10, r);
  }
  // The texts detect_adapter writes, in order.
  std::vector<std::string> run() {
    // Clearing right before the call drops older lines, so the result holds only what the
    // detection writes.
    m->trace.capture(true);
    m->trace.clear();
    frame::detect_adapter(*p);
    std::vector<std::string> texts;
    for (const std::string& line : m->trace.lines())
      if (line.rfind("int 10 ax=1301", 0) == 0) texts.push_back(line);
    return texts;
  }
  pc::video::Vga& vga() { return *m->find<pc::video::Vga>(); }
};

struct ChipCase {
  int code;
  const char* chipset;  // what the chipset tests find, "" for none
};

class frame_detect_adapter : public testing::TestWithParam<ChipCase> {};

TEST_P(frame_detect_adapter, ShowsWhatTheChipAnswersAndLeavesTheCardUsable) {
  const ChipCase c = GetParam();
  Detect d(c.code);
  const std::vector<std::string> texts = d.run();
  std::vector<std::string> want = {kDetectedLine};
  // The lines are added in the order they must appear. Code 4, with no chipset name, expects the
  // detected line and then the unknown line.
  if (*c.chipset) want.push_back(name_line(c.chipset));
  if (c.code == 1) want.push_back(kVesaLine);  // the only card with a VESA BIOS
  if (!*c.chipset && c.code != 1) want.push_back(kUnknownLine);
  EXPECT_EQ(texts, want);
  EXPECT_EQ(d.p->display.vesa_window_factor, c.code == 1 ? 1 : 0);
  EXPECT_EQ(d.vga().mode().number, 0x12) << "the tests leave the 16-colour screen";
  EXPECT_EQ(d.vga().pel_mask(), 0xFF) << "the Trident test puts back what it wrote";
}

INSTANTIATE_TEST_SUITE_P(
    EveryChip, frame_detect_adapter,
    testing::Values(ChipCase{0, "PARADiSE SVGA"}, ChipCase{1, ""}, ChipCase{2, "TRiDENT SVGA"},
                    ChipCase{3, "TSENG ET-4000 SVGA"}, ChipCase{4, ""}, ChipCase{5, ""},
                    ChipCase{6, "AHEAD SVGA"}, ChipCase{7, "AHEAD SVGA"},
                    ChipCase{8, "TSENG ET-4000 SVGA"}, ChipCase{9, "TSENG ET-4000 SVGA"},
                    ChipCase{10, ""}, ChipCase{11, "TSENG ET-3000 SVGA"}, ChipCase{12, ""},
                    ChipCase{13, ""}, ChipCase{14, ""}, ChipCase{15, "REALTEK SVGA"},
                    ChipCase{16, ""}, ChipCase{17, ""}, ChipCase{18, ""}, ChipCase{19, ""},
                    ChipCase{20, ""}, ChipCase{21, ""}, ChipCase{22, ""}),
    [](const testing::TestParamInfo<ChipCase>& p) {
      return "code" + std::to_string(p.param.code);
    });

TEST(frame_detect_adapter_vesa, TheFactorIs64DividedByTheGranularityAndZeroLeavesIt) {
  for (const uint16_t kb : {64, 16, 4, 0}) {
    SCOPED_TRACE(kb);
    Detect d(1);
    // The cast is to a reference and throws for another chip type, so this needs the machine made
    // with code 1.
    dynamic_cast<pc::video::VesaChip&>(d.vga().chip()).set_granularity_kb(kb);
    // None of the listed granularities gives 9 (they give 1, 4 and 16), so a 9 afterwards means
    // the factor was not touched.
    d.p->display.vesa_window_factor = 9;
    d.run();
    EXPECT_EQ(d.p->display.vesa_window_factor, kb == 0 ? 9 : 64 / kb);
  }
}

TEST(frame_detect_adapter_vesa, AWindowANotReadableAndWritableIsWarnedAbout) {
  // Bits 0 to 2 mean present, readable and writable. 05h lacks readable and 03h lacks writable;
  // 0Fh has all three plus another bit and is warned about too, so just the exact value 7 passes.
  for (const uint8_t attributes : {0x07, 0x05, 0x03, 0x0F}) {
    SCOPED_TRACE(int(attributes));
    Detect d(1);
    // The BIOS answers, then its window A attributes (byte 2) are changed.
    const pc::FarPtr bios = d.m->vector(0x10);
    // The old vector is fetched before this replaces it; otherwise the handler would call itself.
    d.m->set_interrupt(0x10, 0xF000, [&](pc::Regs& r) {
      // AX is tested before the call because the BIOS returns its status in the same register.
      const bool info = r.ax == 0x4F01;
      d.m->call(bios, r);
      if (info) d.m->mem.w8({r.es, uint16_t(r.di + 2)}, attributes);
    });
    const std::vector<std::string> texts = d.run();
    ASSERT_EQ(texts.size(), attributes == 7 ? 2u : 3u);
    EXPECT_EQ(texts[1], kVesaLine);
    if (attributes != 7) {
      EXPECT_EQ(texts[2].rfind(kWarningPrefix, 0), 0u) << texts[2];
    }
  }
}

}  // namespace
