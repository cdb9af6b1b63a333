// SPDX-License-Identifier: MIT
// A module file the user damaged or swapped: truncated, emptied, random bytes,
// or a directory of that name. The reader keeps it (only missing modules are
// written), plays what it can with each card, and goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <random>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

// The modules as an intact run writes them.
const std::string& good_module() {
  static const std::string bytes = [] {
    FaultRun r;
    r.put_program();
    write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
    r.run("wait 10\n");
    return read_file(r.dos("MP#64_1.S3M"));
  }();
  return bytes;
}

std::string random_bytes(size_t n) {
  std::mt19937 rng(64);
  std::string s(n, '\0');
  for (char& c : s) c = char(rng());
  return s;
}

struct ModuleCase {
  const char* name;
  std::function<void(const FaultRun&)> prepare;
};

void PrintTo(const ModuleCase& c, std::ostream* os) {
  *os << c.name;
}

const ModuleCase kModules[] = {
    {"Truncated",
     [](const FaultRun& r) { write_file(r.dos("MP#64_1.S3M"), good_module().substr(0, 700)); }},
    {"CutInTheSamples",
     [](const FaultRun& r) {
       write_file(r.dos("MP#64_1.S3M"), good_module().substr(0, good_module().size() / 2));
     }},
    {"Empty", [](const FaultRun& r) { write_file(r.dos("MP#64_1.S3M"), ""); }},
    {"RandomBytes",
     [](const FaultRun& r) { write_file(r.dos("MP#64_1.S3M"), random_bytes(40000)); }},
    {"RandomAfterTheHeader",
     [](const FaultRun& r) {
       write_file(r.dos("MP#64_1.S3M"), good_module().substr(0, 96) + random_bytes(40000));
     }},
    {"Directory",
     [](const FaultRun& r) { std::filesystem::create_directory(r.dos("MP#64_1.S3M")); }},
};

const char* const kCards[] = {"gus", "sb", "sbpro", "sb16"};

class faults_module_file : public testing::TestWithParam<std::tuple<ModuleCase, const char*>> {};

TEST_P(faults_module_file, IsKeptAndTheReaderGoesOn) {
  const auto& [c, card] = GetParam();
  ASSERT_FALSE(good_module().empty());
  FaultRun r;
  r.put_program();
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  c.prepare(r);
  const auto before = r.dos_files();

  // F2 and F1 load the modules again while the reader runs.
  const Outcome o =
      r.run(std::string(kBrowseScript) + "key F2\nwait 60\nkey F1\nwait 60\nshot last.png\n",
            {"--card", card, "--wav", r.path("music.wav")});
  ASSERT_TRUE(ended_cleanly(o)) << "signal " << o.signal << (o.hung ? ", hung" : "");
  EXPECT_EQ(o.exit_code, 0) << o.errors;
  EXPECT_GT(r.shot("contents.png").lit(0, 0, 640, 480), 640 * 480 * 9 / 10);
  EXPECT_GT(r.shot("last.png").lit(0, 0, 640, 480), 640 * 480 * 9 / 10);

  auto after = r.dos_files();
  EXPECT_EQ(after["MP#64_1.S3M"], before.at("MP#64_1.S3M"))
      << "the user's module file is left as it was";
  EXPECT_GT(after["MP#64_2.S3M"].size(), 1000u) << "the missing module is written";
}

INSTANTIATE_TEST_SUITE_P(Cases, faults_module_file,
                         testing::Combine(testing::ValuesIn(kModules), testing::ValuesIn(kCards)),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param).name) + "_" +
                                  std::get<1>(param_info.param);
                         });

}  // namespace
}  // namespace faults
