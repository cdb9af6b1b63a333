// SPDX-License-Identifier: MIT
// The "M" switch: a tail of exactly two characters whose second is "M"
// exports the missing modules with their messages and ends the process.
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include "pc/power.h"
#include "tests/archive/fixture.h"

namespace archive_test {
namespace {

struct TailCase {
  const char* name;
  std::string tail;  // the characters after the program name
  bool is_switch;
};

void PrintTo(const TailCase& c, std::ostream* os) {
  *os << c.name;
}

class ArchiveCommandLine : public testing::TestWithParam<TailCase> {};

TEST_P(ArchiveCommandLine, SwitchOrNot) {
  const TailCase& c = GetParam();
  FixturePc pc(c.tail);  // DOS puts it into the PSP
  pc.m->trace.clear();
  if (!c.is_switch) {
    frame::check_command_line(*pc.p);
    EXPECT_TRUE(dos_calls(pc.m->trace).empty()) << "returns without a DOS call";
    EXPECT_FALSE(std::filesystem::exists(pc.dir.path / "MP#64_1.S3M"));
    return;
  }
  try {
    frame::check_command_line(*pc.p);
    FAIL() << "the switch ends the process";
  } catch (const pc::ProcessEnd& end) {
    EXPECT_EQ(end.code, 0);
  }
  EXPECT_EQ(pc.console, "\r\nDecompressing moduls!\r\n1. ..\r\n2. ..\r\nOk.");
  EXPECT_EQ(read_bytes(pc.dir.path / "MP#64_1.S3M"), fixture_issue().blocks[5].bytes);
  EXPECT_EQ(read_bytes(pc.dir.path / "MP#64_2.S3M"), fixture_issue().blocks[6].bytes);
  const std::vector<std::string> calls = dos_calls(pc.m->trace);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "4c");
}

INSTANTIATE_TEST_SUITE_P(
    Tails, ArchiveCommandLine,
    testing::Values(TailCase{"blank_and_M", " M", true}, TailCase{"slash_and_M", "/M", true},
                    TailCase{"any_first_character", "xM", true},
                    TailCase{"lower_case_m", " m", false},
                    TailCase{"three_characters", " /M", false}, TailCase{"empty", "", false},
                    TailCase{"M_first", "M ", false}, TailCase{"longer", " M extra", false}),
    [](const testing::TestParamInfo<TailCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace archive_test
