// SPDX-License-Identifier: MIT
// "MP#64.CFG" with adapter codes the chooser never writes: the record is taken
// as it is, the reader runs with what it names and leaves the file alone. A
// file of 0 to 4 bytes counts as no file: the dialog runs again and writes it
// whole.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

struct ConfigCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.name;
}

const ConfigCase kCases[] = {
    {"AdapterCode23", std::string("\x17\x01\x02\x4F\x00", 5)},
    {"AdapterCode255", std::string("\xFF\x00\x5F\x00\x00", 5)},
};

class faults_config_file : public testing::TestWithParam<ConfigCase> {};

TEST_P(faults_config_file, IsTakenAsItIsAndKept) {
  const ConfigCase& c = GetParam();
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP#64.CFG"), c.bytes);
  const Outcome o = r.run(std::string(kBrowseScript) + "key Esc\nwait 30\n");
  ASSERT_TRUE(ended_cleanly(o)) << "signal " << o.signal << (o.hung ? ", hung" : "");
  EXPECT_EQ(o.exit_code, 0) << o.errors;
  EXPECT_FALSE(r.shot("contents.png").empty());
  EXPECT_EQ(read_file(r.dos("MP#64.CFG")), c.bytes) << "an existing record is never written";
}

INSTANTIATE_TEST_SUITE_P(Cases, faults_config_file, testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

const ConfigCase kShortCases[] = {
    {"Empty", std::string()},
    {"OneByte", std::string("\x01", 1)},
    {"TwoBytes", std::string("\x01\x01", 2)},
    {"ThreeBytes", std::string("\x01\x01\x02", 3)},
    {"FourBytes", std::string("\x01\x01\x02\x4F", 4)},
};

class faults_short_config_file : public testing::TestWithParam<ConfigCase> {};

TEST_P(faults_short_config_file, IsNoFileTheDialogRunsAndWritesItWhole) {
  const ConfigCase& c = GetParam();
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP#64.CFG"), c.bytes);
  const Outcome o =
      r.run("wait 30\nkey 1\nwait 30\n" + std::string(kBrowseScript) + "key Esc\nwait 30\n",
            {"--card", "none"});
  ASSERT_TRUE(ended_cleanly(o)) << "signal " << o.signal << (o.hung ? ", hung" : "");
  EXPECT_EQ(o.exit_code, 0) << o.errors;
  EXPECT_FALSE(r.shot("contents.png").empty());
  EXPECT_EQ(read_file(r.dos("MP#64.CFG")), std::string("\x01\x00\x02\x4F\x00", 5))
      << "the answers of the dialog: VESA, no music";
}

INSTANTIATE_TEST_SUITE_P(Cases, faults_short_config_file, testing::ValuesIn(kShortCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace faults
