// SPDX-License-Identifier: MIT
// Host mistakes said once before the machine starts: a DOS folder that is
// not one, a script that is not a regular file, too large or with a line too
// long, an output path that cannot be written. Each ends with exit code 2,
// one line on stderr and nothing from the program; a bad command's bytes are
// shown escaped. A shot that fails during the run ends it with exit code 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

struct HostCase {
  const char* name;
  // Prepares the folder and gives the options after the demo executable.
  std::function<std::vector<std::string>(const FaultRun&)> args;
  const char* said;  // a part of the one line on stderr
};

void PrintTo(const HostCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<std::string> scripted(const FaultRun& r, const std::string& text,
                                  std::vector<std::string> more = {}) {
  write_file(r.path("s.script"), text);
  std::vector<std::string> a = {"--dos-dir", r.dos(), "--script", r.path("s.script")};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

const HostCase kCases[] = {
    {"DosDirMissing",
     [](const FaultRun& r) {
       return std::vector<std::string>{"--dos-dir", r.path("none"), "--headless"};
     },
     "--dos-dir"},
    {"DosDirIsAFile",
     [](const FaultRun& r) {
       write_file(r.path("plain"), "x");
       return std::vector<std::string>{"--dos-dir", r.path("plain"), "--headless"};
     },
     "not a folder"},
    {"ScriptIsAFolder",
     [](const FaultRun& r) {
       return std::vector<std::string>{"--dos-dir", r.dos(), "--script", r.dos()};
     },
     "not a regular file"},
    {"ScriptIsADevice",
     [](const FaultRun& r) {
       return std::vector<std::string>{"--dos-dir", r.dos(), "--script", "/dev/zero"};
     },
     "not a regular file"},
    {"ScriptOverOneMegabyte",
     [](const FaultRun& r) { return scripted(r, std::string(1024 * 1024 + 1, '\n')); },
     "larger than 1 MB"},
    {"ScriptLineOverFourKilobytes",
     [](const FaultRun& r) {
       return scripted(r, "wait 1\ntext \"" + std::string(5000, 'a') + "\"\n");
     },
     "line 2: longer than 4096 bytes"},
    {"CommandBytesEscaped",
     [](const FaultRun& r) { return scripted(r, "\x1b]0;owned\x07\x1b[31mevil\n"); },
     "unknown command: \\x1b]0;owned\\x07\\x1b[31mevil"},
    {"WavFolderMissing",
     [](const FaultRun& r) {
       return scripted(r, "quit\n", {"--wav", r.path("none/x.wav")});
     },
     "--wav"},
    {"WavIsAFolder",
     [](const FaultRun& r) {
       return scripted(r, "quit\n", {"--wav", r.dos()});
     },
     "--wav"},
    {"TraceFolderMissing",
     [](const FaultRun& r) {
       return scripted(r, "quit\n", {"--trace", r.path("none/t.txt")});
     },
     "--trace"},
    {"ShotFolderMissing",
     [](const FaultRun& r) { return scripted(r, "wait 1\nshot " + r.path("none/a.png") + "\n"); },
     "script line 2"},
};

class faults_host_checks : public testing::TestWithParam<HostCase> {};

TEST_P(faults_host_checks, OneMessageAndExitTwoBeforeTheMachineStarts) {
  const HostCase& c = GetParam();
  FaultRun r;
  r.put_program();
  const Outcome o = r.exec(c.args(r));
  ASSERT_TRUE(ended_cleanly(o)) << "signal " << o.signal << (o.hung ? ", hung" : "");
  EXPECT_EQ(o.exit_code, 2) << o.errors;
  EXPECT_EQ(std::count(o.errors.begin(), o.errors.end(), '\n'), 1) << o.errors;
  EXPECT_NE(o.errors.find(c.said), std::string::npos) << o.errors;
  EXPECT_EQ(o.errors.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
  EXPECT_EQ(o.console, "") << "the program did not run";
  EXPECT_EQ(r.dos_files().size(), 1u) << "nothing written";
}

INSTANTIATE_TEST_SUITE_P(Cases, faults_host_checks, testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(faults_host_checks_run, ShotThatFailsDuringTheRunEndsWithExitTwo) {
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  // /dev/full takes the open and fails the writes.
  const Outcome o = r.run("wait 10\nshot /dev/full\nwait 5\n");
  ASSERT_TRUE(ended_cleanly(o));
  EXPECT_EQ(o.exit_code, 2);
  EXPECT_NE(o.errors.find("script line 2: cannot write /dev/full"), std::string::npos) << o.errors;
  EXPECT_EQ(r.dos_files().count("MP#64_2.S3M"), 1u) << "the run itself went on";
}

}  // namespace
}  // namespace faults
