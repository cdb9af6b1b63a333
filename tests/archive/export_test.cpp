// SPDX-License-Identifier: MIT
// Exports: the file names, the exported bytes, the module export's console
// output byte for byte, and the order of its DOS calls.
#include "archive/export.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/archive/fixture.h"

namespace archive_test {
namespace {

void write_text_file(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

// The issue data is empty here, so the names come from the entry number alone and need no matching
// entry in the tables.
TEST(ArchiveExportNames, EntryNumberInThreeDigits) {
  pc::Machine m;
  data::IssueData d;
  auto p = make_program(m, d);
  const struct {
    uint16_t entry;
    const char* article;
    const char* picture;
  } cases[] = {{5, "MP64CIKK.005", "MPPIC005.PCX"},
               {105, "MP64CIKK.105", "MPPIC105.PCX"},
               {7, "MP64CIKK.007", "MPPIC007.PCX"},
               {0, "MP64CIKK.000", "MPPIC000.PCX"},
               {523, "MP64CIKK.523", "MPPIC523.PCX"}};
  for (const auto& c : cases) {
    EXPECT_EQ(archive::article_export_name(*p, c.entry), c.article);
    EXPECT_EQ(archive::picture_export_name(*p, c.entry), c.picture);
  }
}

TEST(ArchiveExport, ArticleAndPictureAreTheStreamsBytes) {
  FixturePc pc;
  const pack::Issue& issue = fixture_issue();
  for (const auto& e : issue.entries) {
    SCOPED_TRACE("entry " + std::to_string(e.line));
    // Without this the calls of the previous entry would come first and the fixed positions below
    // would be wrong.
    pc.m->trace.clear();
    std::string name;
    if (e.kind == pack::EntryKind::Article) {
      archive::export_article(*pc.p, uint16_t(e.line));
      name = archive::article_export_name(*pc.p, uint16_t(e.line));
    } else {
      archive::export_picture(*pc.p, uint16_t(e.line));
      name = archive::picture_export_name(*pc.p, uint16_t(e.line));
    }
    EXPECT_EQ(read_bytes(pc.dir.path / name), e.payload.bytes);
    const std::vector<std::string> calls = dos_calls(pc.m->trace);
    // Six is the least possible: open, create, two seeks and two closes. The assertion also guards
    // the fixed indexes that follow.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], "3d MP#64.EXE");
    EXPECT_EQ(calls[1], "3c " + name) << "created between the open and the seeks";
    EXPECT_EQ(calls[2], "42");
    EXPECT_EQ(calls[3], "42");
    // The bound leaves out the two closes: with eight calls, only 4 and 5 are checked, and each
    // must be a read (3f) or a write (40).
    for (std::size_t i = 4; i + 2 < calls.size(); ++i)
      EXPECT_TRUE(calls[i] == "3f" || calls[i] == "40") << calls[i];
    EXPECT_EQ(calls[calls.size() - 2], "3e");
    EXPECT_EQ(calls.back(), "3e");
    EXPECT_TRUE(pc.console.empty()) << "nothing is shown";
  }
  EXPECT_TRUE(std::filesystem::exists(pc.dir.path / "MP64CIKK.005"));
  EXPECT_TRUE(std::filesystem::exists(pc.dir.path / "MPPIC105.PCX"));
}

TEST(ArchiveExport, SecondExportRewritesTheFile) {
  FixturePc pc;
  // If the article is shorter than these 10,000 bytes, a leftover tail of z would make the
  // comparison fail.
  write_text_file(pc.dir.path / "MP64CIKK.005", std::string(10000, 'z'));
  archive::export_article(*pc.p, 5);
  archive::export_article(*pc.p, 5);
  EXPECT_EQ(read_bytes(pc.dir.path / "MP64CIKK.005"), fixture_issue().entries[1].payload.bytes);
}

TEST(ArchiveExport, MissingProgramFileCreatesNothing) {
  FixturePc pc;
  std::filesystem::remove(pc.dir.path / "MP#64.EXE");
  archive::export_article(*pc.p, 5);
  archive::export_modules(*pc.p);
  EXPECT_FALSE(std::filesystem::exists(pc.dir.path / "MP64CIKK.005"));
  EXPECT_FALSE(std::filesystem::exists(pc.dir.path / "MP#64_1.S3M"))
      << "an empty module would pass for present";
  // The heading and both module numbers are printed even though the program file cannot be opened.
  // Nothing is written, so no dots follow the numbers.
  EXPECT_EQ(pc.console, "\r\nDecompressing moduls!\r\n1. \r\n2. \r\nOk.");
}

// Module 1 is 5,000 bytes (a window and a remainder: two dots), module 2 is
// 8,192 (two windows: two dots; the final call of 0 bytes prints none).
struct ModulesCase {
  const char* name;
  bool module1_present, module2_present;
  const char* console;
};

// GoogleTest finds this overload by argument lookup and shows the case name instead of the
// struct's raw bytes.
void PrintTo(const ModulesCase& c, std::ostream* os) {
  *os << c.name;
}

class ArchiveExportModules : public testing::TestWithParam<ModulesCase> {};

TEST_P(ArchiveExportModules, ConsoleAndFiles) {
  const ModulesCase& c = GetParam();
  FixturePc pc;
  // Four bytes that are no module are enough: a file counts as present because it exists, and its
  // content is not examined.
  if (c.module1_present) write_text_file(pc.dir.path / "MP#64_1.S3M", "keep");
  if (c.module2_present) write_text_file(pc.dir.path / "MP#64_2.S3M", "keep");
  archive::export_modules(*pc.p);
  EXPECT_EQ(pc.console, c.console);
  const pack::Issue& issue = fixture_issue();
  const Bytes keep = {'k', 'e', 'e', 'p'};
  EXPECT_EQ(read_bytes(pc.dir.path / "MP#64_1.S3M"),
            c.module1_present ? keep : issue.blocks[5].bytes);
  EXPECT_EQ(read_bytes(pc.dir.path / "MP#64_2.S3M"),
            c.module2_present ? keep : issue.blocks[6].bytes);
}

// A module keeps its own number when the other is skipped, so module 2 alone prints "2. ". The
// heading, with its leading line break, appears only when something has to be unpacked.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArchiveExportModules,
    testing::Values(ModulesCase{"both_missing", false, false,
                                "\r\nDecompressing moduls!\r\n1. ..\r\n2. ..\r\nOk."},
                    ModulesCase{"only_module2_missing", true, false,
                                "\r\nDecompressing moduls!\r\n2. ..\r\nOk."},
                    ModulesCase{"only_module1_missing", false, true,
                                "\r\nDecompressing moduls!\r\n1. ..\r\nOk."},
                    ModulesCase{"both_present", true, true, "Ok."}),
    [](const testing::TestParamInfo<ModulesCase>& i) { return std::string(i.param.name); });

TEST(ArchiveExportModulesTrace, OpenCreatePositionDotsClose) {
  FixturePc pc;
  // Module 2 is planted so that one export shows both paths, unpacking module 1 and skipping
  // module 2.
  write_text_file(pc.dir.path / "MP#64_2.S3M", "keep");
  archive::export_modules(*pc.p);
  const std::vector<std::string> calls = dos_calls(pc.m->trace);
  const std::vector<std::string> head = {"3d MP#64_1.S3M",  // exists? no
                                         "09",              // the heading
                                         "3d MP#64.EXE",
                                         "3c MP#64_1.S3M",
                                         "42",
                                         "42",
                                         "02",
                                         "02",
                                         "02"};  // "1. "
  const std::vector<std::string> tail = {"3e",
                                         "3e",
                                         "02",
                                         "02",  // close both, CR LF
                                         "3d MP#64_2.S3M",
                                         "3e",  // exists: the test's handle goes back
                                         "02",
                                         "02",
                                         "02"};  // "Ok."
  // Head and tail hold nine calls each, so at least nineteen are needed. This keeps the two ranges
  // from overlapping and leaves something between them to check.
  ASSERT_GT(calls.size(), head.size() + tail.size());
  EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + long(head.size())), head);
  EXPECT_EQ(std::vector<std::string>(calls.end() - long(tail.size()), calls.end()), tail);
  // Between them: reads, and every write followed by its dot.
  int writes = 0;
  for (std::size_t i = head.size(); i < calls.size() - tail.size(); ++i) {
    if (calls[i] == "40") {
      ++writes;
      // The index stays in range because the tail still follows the last call looked at.
      EXPECT_EQ(calls[i + 1], "02");
    } else {
      EXPECT_TRUE(calls[i] == "3f" || (calls[i] == "02" && calls[i - 1] == "40"))
          << i << ": " << calls[i];
    }
  }
  // Module 1's 5,000 bytes go out as 4,096 and then 904. Module 2 is present and adds no write.
  EXPECT_EQ(writes, 2);
  // The module file is created with the archive attribute.
  bool create_seen = false;
  // The full trace lines are used here because the shortened calls do not show the CX register.
  for (const std::string& line : pc.m->trace.lines())
    if (line.rfind("int 21 ah=3c", 0) == 0) {
      create_seen = true;
      EXPECT_NE(line.find("cx=0020"), std::string::npos) << line;
    }
  // Without this flag the attribute check would pass unnoticed if no create call had been
  // recorded.
  EXPECT_TRUE(create_seen);
}

}  // namespace
}  // namespace archive_test
