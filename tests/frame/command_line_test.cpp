// SPDX-License-Identifier: MIT
// The one command-line switch: a tail of exactly two characters whose second
// is an upper-case M writes the module files and ends; any other tail starts
// the reader.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>

#include "tests/frame/scenario.h"

namespace {

using scenario::count_lines;
using scenario::find_line;

std::string fixture_file(const std::string& name) {
  std::ifstream in(std::string(MP64_READER_FIXTURE_DIR) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct TailCase {
  const char* command;  // as typed at the DOS prompt
  bool is_switch;
  friend void PrintTo(const TailCase& c, std::ostream* os) { *os << c.command; }
};

class frame_command_line : public ::testing::TestWithParam<TailCase> {};

TEST_P(frame_command_line, OnlyATwoCharacterTailEndingInUpperCaseMIsTheSwitch) {
  const TailCase& c = GetParam();
  scenario::Scenario s;
  auto run = s.run("wait 10\n", {"--dos-command", c.command, "--card", "none"});
  const auto& t = run.trace;
  ASSERT_FALSE(t.empty());
  if (c.is_switch) {
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_NE(run.console.find("Decompressing moduls!"), std::string::npos) << run.console;
    EXPECT_EQ(s.read("MP#64_1.S3M"), fixture_file("music/module1.s3m"));
    EXPECT_EQ(s.read("MP#64_2.S3M"), fixture_file("music/module2.s3m"));
    // Nothing else of the start order: no video mode, no extended memory, no configuration.
    EXPECT_EQ(count_lines(t, "int 10 ax=00"), 0);
    EXPECT_EQ(count_lines(t, "int 2f"), 0);
    EXPECT_EQ(count_lines(t, "xms"), 0);
    EXPECT_EQ(find_line(t, "int 21 ah=3d \"MP#64.CFG\""), -1);
    EXPECT_EQ(t.back(), "int 21 ah=4c al=00");
  } else {
    EXPECT_FALSE(s.exists("MP#64_1.S3M"));
    const long xms = find_line(t, "int 2f ax=4300");
    ASSERT_GE(xms, 0) << "the start order goes on to the XMS driver";
    EXPECT_GT(find_line(t, "int 21 ah=3d \"MP#64.CFG\"", xms), xms);
    EXPECT_GE(find_line(t, "int 10 ax=1301"), 0) << "the first-run dialog";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tails, frame_command_line,
    ::testing::Values(TailCase{"MP#64.EXE M", true}, TailCase{"MP#64.EXE/M", true},
                      TailCase{"MP#64.EXE m", false}, TailCase{"MP#64.EXE /M", false},
                      TailCase{"MP#64.EXE MM", false}, TailCase{"MP#64.EXE M X", false},
                      TailCase{"MP#64.EXE", false}));

TEST(frame_command_line_resize, TheBlockIsShrunkButNeverBelowTheProgram) {
  scenario::Scenario s;
  auto run = s.run("wait 2\n", {"--card", "none"});
  ASSERT_GE(run.trace.size(), 2u);
  EXPECT_EQ(run.trace[0], "int 21 ah=62 -> 0800");
  // 9800h paragraphs less 28,500 would be 28ACh, below the program's own
  // 9800h paragraphs (PSP to A000h): the block keeps what the program needs,
  // the module area up to the top of conventional memory included.
  EXPECT_EQ(run.trace[1], "int 21 ah=4a es=0800 bx=9800 -> ok");
}

}  // namespace
