// SPDX-License-Identifier: MIT
// "MP#64.EXE" missing or renamed: the name reads the running reader, so the
// issue shows whole. Cut short or grown: the archive is found from the file's
// end, so every stream is then misread. The reader goes on with empty screens
// and texts, and leaves the program file as it was.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

struct ProgramCase {
  const char* name;
  std::function<void(const FaultRun&)> prepare;  // puts the (damaged) program file
  std::vector<std::string> options;
  bool archive_read;  // the streams decode: the interface and article are drawn
  bool modules_written;
};

void PrintTo(const ProgramCase& c, std::ostream* os) {
  *os << c.name;
}

void damaged(const FaultRun& r, long cut, const std::string& appended = {}) {
  std::string exe = read_file(demo_exe());
  exe.resize(size_t(long(exe.size()) + cut));
  write_file(r.dos("MP#64.EXE"), exe + appended);
}

const ProgramCase kCases[] = {
    {"Intact", [](const FaultRun& r) { r.put_program(); }, {}, true, true},
    {"Missing", [](const FaultRun&) {}, {}, true, true},
    // The user renamed the file and starts it by its new name; the program
    // still opens its own file by the fixed name, which is the running reader.
    {"Renamed",
     [](const FaultRun& r) { r.put_program("READER.EXE"); },
     {"--dos-command", "READER.EXE"},
     true,
     true},
    // A damaged file puts every stream at the wrong place: the module streams
    // do not decode, and the module files are taken away again.
    {"TruncatedByAByte", [](const FaultRun& r) { damaged(r, -1); }, {}, false, false},
    {"TruncatedByABlock", [](const FaultRun& r) { damaged(r, -4096); }, {}, false, false},
    {"BytesAppended",
     [](const FaultRun& r) { damaged(r, 0, std::string(1000, '\x55')); },
     {},
     false,
     false},
};

class faults_program_file : public testing::TestWithParam<ProgramCase> {};

TEST_P(faults_program_file, ReaderGoesOnAndKeepsTheFile) {
  const ProgramCase& c = GetParam();
  FaultRun r;
  c.prepare(r);
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  const auto before = r.dos_files();

  const Outcome o = r.run(kBrowseScript, c.options);
  ASSERT_TRUE(ended_cleanly(o)) << "signal " << o.signal << (o.hung ? ", hung" : "");
  EXPECT_EQ(o.exit_code, 0) << o.errors;

  const Png contents = r.shot("contents.png");
  const Png article = r.shot("article.png");
  ASSERT_FALSE(contents.empty());
  ASSERT_FALSE(article.empty());
  const int frame = 640 * 480;
  if (c.archive_read) {
    EXPECT_GT(contents.lit(0, 0, 640, 480), frame * 9 / 10) << "the interface picture";
  } else {
    EXPECT_LT(contents.lit(0, 0, 640, 480), frame / 10) << "no interface picture: a black frame";
    EXPECT_GT(article.lit(100, 60, 540, 80), 0)
        << "the title line comes from the program's own tables";
    EXPECT_EQ(article.lit(10, 100, 630, 400), 0) << "an empty text";
  }

  auto after = r.dos_files();
  for (const auto& [name, bytes] : before) EXPECT_EQ(after[name], bytes) << name << " changed";
  EXPECT_EQ(after.count("MP#64_1.S3M") + after.count("MP#64_2.S3M"), c.modules_written ? 2u : 0u)
      << "a module file stays only when its stream decoded whole";
  EXPECT_EQ(after.size(), before.size() + (c.modules_written ? 2 : 0));
}

// A new, empty DOS folder reads the running reader: the same contents frame
// as a folder that holds the program's file.
TEST(faults_program_file_self, EmptyFolderShowsWhatAFolderWithTheProgramShows) {
  FaultRun with, without;
  with.put_program();
  for (const FaultRun* r : {&with, &without}) {
    write_file(r->dos("MP#64.CFG"), kVesaMusicConfig);
    ASSERT_EQ(r->run(kBrowseScript).exit_code, 0);
  }
  const Png a = with.shot("contents.png"), b = without.shot("contents.png");
  ASSERT_FALSE(a.empty());
  EXPECT_EQ(a.pixels, b.pixels);
  EXPECT_EQ(without.dos_files().count("MP#64.EXE"), 0u) << "nothing is placed";
  EXPECT_EQ(without.dos_files().at("MP#64_2.S3M"), with.dos_files().at("MP#64_2.S3M"));
}

INSTANTIATE_TEST_SUITE_P(Cases, faults_program_file, testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace faults
