// SPDX-License-Identifier: MIT
// The packer: the archive's layout, the manifest reader, and the refusal of an
// issue that breaks a rule the reader relies on, named by file and rule.
#include <gtest/gtest.h>

#include <functional>

#include "dcl/explode.h"
#include "tests/archive/test_support.h"
#include "tools/pack/checks.h"
#include "tools/pack/manifest.h"
#include "tools/pack/tables_source.h"

namespace archive_test {
namespace {

using pack::Issue;

// Packs the issue from small_issue() and checks the archive's layout and the generated tables,
// then feeds broken manifests to the parser and broken issues to the checker. Both add to a
// problem list the caller owns, so a test can look at everything that was found. The refusal tests
// join the described problems into one text and search it for the expected phrase, which means
// that further problems may be present without failing a case.
std::vector<pack::Problem> check(const Issue& issue) {
  std::vector<pack::Problem> problems;
  pack::check_issue(issue, problems);
  return problems;
}

// The result serves both as the text to search and as the message of a failed assertion.
std::string all(const std::vector<pack::Problem>& problems) {
  std::string s;
  for (const auto& p : problems) s += pack::describe(p) + "\n";
  return s;
}

// A literal passed here ends at its first NUL, because the string is built from a C string. Cases
// that need a NUL therefore set the byte afterwards.
Bytes text_bytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

// Twenty lines make a column and two columns a page, so 40 lines fill one page and 80 fill two.
std::string contents_of(int lines) {
  std::string s;
  for (int i = 0; i < lines; ++i) s += contents_line("");
  return s;
}

TEST(ArchivePackLayout, BlocksMarkersAndStreamsBackToBack) {
  const Issue issue = small_issue();
  // The layout is worth reading only for an issue the checker accepts, so the test stops here
  // otherwise.
  ASSERT_FALSE(pack::has_errors(check(issue))) << all(check(issue));
  const pack::PackedIssue packed = pack::pack_issue(issue);
  const Bytes& a = packed.archive;
  // Entry 0 holds the archive's size negated, a distance back from the end, since the archive sits
  // at the end of the program file. The other block entries used below count from the archive's
  // start.
  EXPECT_EQ(packed.block_table[0], -int32_t(a.size()));
  EXPECT_EQ(a[0], 'M');
  EXPECT_EQ(a[1], 'P');
  const auto block2 = std::size_t(packed.block_table[2]);
  EXPECT_EQ(a[block2], 'M');
  EXPECT_EQ(a[block2 + 1], 'P');
  ASSERT_EQ(packed.entry_offsets.size(), 40u) << "one offset per contents line";
  ASSERT_EQ(packed.entry_kinds.size(), 40u);
  for (std::size_t line = 0; line < 40; ++line) {
    EXPECT_EQ(packed.entry_kinds[line], line == 1 ? 1 : line == 2 ? 2 : 0) << line;
    if (line > 2) {
      EXPECT_EQ(packed.entry_offsets[line], 0u) << line;
    }
  }
  // Offset 0 can stand for "no entry" because the marker occupies the first two bytes and no
  // stream can start there.
  EXPECT_EQ(packed.entry_offsets[0], 0u);
  EXPECT_EQ(packed.entry_offsets[1], 2u) << "the first stream follows the marker";
  ASSERT_EQ(packed.cels.size(), 1u);
  EXPECT_EQ(packed.cels[0].name, "PORTRAIT.CEL");
  // CEL offsets count from the start of block 2 and not of the archive, so 2 means directly after
  // that block's marker.
  EXPECT_EQ(packed.cels[0].offset, 2u);

  // Every stream starts where the previous one's end code left off, is in
  // plain-literal 4 KB mode, and decodes to its payload.
  struct Stream {
    // Counted from the archive's start, whatever base the packed tables use.
    std::size_t at;
    const Bytes* payload;
  };
  // The list must follow the order of storage, because each stream's end is compared with the
  // start of the next one in it. Block 2 has no stream of its own here; its CEL stream stands in
  // its place, with the block's start added to the offset.
  std::vector<Stream> streams = {{packed.entry_offsets[1], &issue.entries[0].payload.bytes},
                                 {packed.entry_offsets[2], &issue.entries[1].payload.bytes},
                                 {std::size_t(packed.block_table[1]), &issue.blocks[1].bytes},
                                 {block2 + packed.cels[0].offset, &issue.cels[0].payload.bytes}};
  // Blocks 3 to 7 come last, after the CEL images of block 2.
  for (std::size_t b = 3; b < 8; ++b)
    streams.push_back({std::size_t(packed.block_table[b]), &issue.blocks[b].bytes});
  for (std::size_t i = 0; i < streams.size(); ++i) {
    SCOPED_TRACE(i);
    const std::size_t at = streams[i].at;
    EXPECT_EQ(a[at], 0x00) << "literals stored plain";
    EXPECT_EQ(a[at + 1], 0x06) << "4,096-byte dictionary";
    Bytes out;
    // The decoder is given the whole rest of the archive, so it has to stop at the stream's own
    // end code and not at the end of the input.
    ASSERT_EQ(dcl::explode_buffer(a.data() + at, a.size() - at, out), dcl::kExplodeOk);
    EXPECT_EQ(out, *streams[i].payload);
    // The next stream, or block 2's marker, starts right where this one ends.
    const std::size_t next = i + 1 < streams.size() ? streams[i + 1].at : a.size();
    // Only the stream in front of the CEL image has a gap behind it, the two marker bytes of block
    // 2. All others must touch their successor.
    const std::size_t marker = next == block2 + 2 ? 2 : 0;
    // Packing the payload again gives the stream's length, so the sum proves there is no padding.
    // It relies on the packer producing the same length for the same bytes.
    EXPECT_EQ(at + pack::implode_stream(*streams[i].payload).size() + marker, next);
  }
}

TEST(ArchivePackLayout, GeneratedTablesDefineTheLinkedIssue) {
  const pack::PackedIssue packed = pack::pack_issue(small_issue());
  const std::string source = pack::tables_source(packed, "issue.txt");
  EXPECT_NE(source.find("const data::IssueData& data::linked_issue()"), std::string::npos);
  EXPECT_NE(source.find("{\"PORTRAIT.CEL\", 2}"), std::string::npos);
  // Entry 0 is negative, so the text searched for includes the minus sign.
  EXPECT_NE(source.find(std::to_string(packed.block_table[0])), std::string::npos);
}

struct ManifestCase {
  const char* name;
  std::string text;
  // A part of the message is enough; it is searched for in the joined problems.
  const char* rule;
};

TEST(ArchivePackManifest, RefusesWhatItCannotRead) {
  // These are all seven required block lines, so a case that includes them fails through the line
  // it adds and not through a missing block.
  const std::string blocks =
      "contents c\ninterface i\ntitle1 t1\ntitle2 t2\nmodule1 m1\nmodule2 m2\nbackdrop b\n";
  const ManifestCase cases[] = {
      {"no_header", "contents c\n", "the first line must be \"mp64-issue 1\""},
      {"other_version", "mp64-issue 2\n", "version 2 is not known"},
      {"unknown_keyword", "mp64-issue 1\n" + blocks + "sound x\n", "unknown keyword \"sound\""},
      {"bad_kind", "mp64-issue 1\n" + blocks + "entry 3 movie m.fli\n",
       "entry kind must be article or picture"},
      {"bad_number", "mp64-issue 1\n" + blocks + "entry x article a\n",
       "entry needs a contents line number"},
      {"entry_twice", "mp64-issue 1\n" + blocks + "entry 3 article a\nentry 3 article b\n",
       "entry 3 is given twice"},
      {"block_twice", "mp64-issue 1\n" + blocks + "interface j\n", "interface is given twice"},
      {"missing_module",
       "mp64-issue 1\ncontents c\ninterface i\ntitle1 t1\ntitle2 t2\nmodule2 m2\nbackdrop b\n",
       "module1 is missing"},
      {"cel_without_file", "mp64-issue 1\n" + blocks + "cel BOB\n", "cel needs a name and a file"},
  };
  for (const ManifestCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<pack::Problem> problems;
    pack::parse_manifest(c.text, "dir/issue.txt", problems);
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(all(problems).find(c.rule), std::string::npos) << all(problems);
    // This compares only the beginning, so the file field may carry more after the manifest's
    // path.
    EXPECT_EQ(problems[0].file.rfind("dir/issue.txt", 0), 0u) << "names the manifest";
  }
  std::vector<pack::Problem> problems;
  // A comment and a blank line may come before the header line. The entries are given as 7 and
  // then 3 to show that their order in the text does not matter.
  const pack::Manifest m = pack::parse_manifest(
      "# comment\n\nmp64-issue 1\n" + blocks +
          "entry 7 picture pics/a b.pcx\nentry 3 article a.txt\ncel BOB bob.cel\n"
          "table main_palette pal.bin\n",
      "dir/issue.txt", problems);
  EXPECT_TRUE(problems.empty()) << all(problems);
  ASSERT_EQ(m.entries.size(), 2u);
  EXPECT_EQ(m.entries[0].line, 3u) << "entries in table order";
  EXPECT_EQ(m.entries[1].file, std::filesystem::path("dir/pics/a b.pcx"))
      << "the rest of the line is the file";
  // Index 7 is the backdrop, the same numbering the archive's block table uses.
  EXPECT_EQ(m.blocks[7], std::filesystem::path("dir/b"));
}

struct RefusalCase {
  const char* name;
  // Receives a fresh, sound issue and damages it in place.
  std::function<void(Issue&)> breaks;
  // Joined with the rule as "file: rule", so it has to match the start of the described problem
  // exactly.
  const char* file;  // the file the message names
  const char* rule;
};

// The cases rely on the layout of small_issue(): entry 0 is the article and entry 1 the picture,
// while blocks 1, 3, 5, 6 and 7 are the interface, first title, two modules and backdrop. Changing
// that issue means going through the indexes here.
std::vector<RefusalCase> refusal_cases() {
  // The cases below capture this helper by value, since they are called after this function has
  // returned and a reference to it would dangle.
  auto set_contents = [](Issue& i, const std::string& s) { i.contents.bytes = text_bytes(s); };
  return {
      {"short_contents_line",
       [=](Issue& i) {
         set_contents(i, contents_of(3) + std::string(30, ' ') + "\r\n" + contents_of(36));
       },
       "small/contents.bin", "line 3 is not 31 bytes followed by CR LF"},
      {"nul_in_contents", [](Issue& i) { i.contents.bytes[40] = 0; }, "small/contents.bin",
       "holds a NUL byte at 40"},
      {"odd_number_of_columns", [=](Issue& i) { set_contents(i, contents_of(60)); },
       "small/contents.bin", "has 3 complete 20-line columns, must be an even number from 2 to 98"},
      {"no_complete_column", [=](Issue& i) { set_contents(i, contents_of(19)); },
       "small/contents.bin", "has 0 complete 20-line columns"},
      {"entry_in_row_0", [](Issue& i) { i.entries[1].line = 20; }, "small/issue.txt",
       "entry 20 is row 0 or 19 of its column"},
      {"entry_in_row_19", [](Issue& i) { i.entries[1].line = 19; }, "small/issue.txt",
       "entry 19 is row 0 or 19 of its column"},
      {"entry_past_the_end", [](Issue& i) { i.entries[1].line = 45; }, "small/issue.txt",
       "entry 45 is past the contents' last line (40 lines)"},
      {"entry_never_shown",
       [=](Issue& i) {
         set_contents(i, contents_of(42));
         i.entries[1].line = 41;
       },
       "small/issue.txt", "entry 41 lies after the last complete column and is never shown"},
      {"page_without_entry", [=](Issue& i) { set_contents(i, contents_of(80)); },
       "small/contents.bin", "page 2 (lines 40 to 79) has no entry to highlight"},
      {"entry_above_999",
       [=](Issue& i) {
         // 1,040 lines are 52 columns, an even number within the limit, and 1001 is row 1 of its
         // column. That keeps the column and row rules from refusing this entry.
         set_contents(i, contents_of(1040));
         i.entries[1].line = 1001;
       },
       "small/issue.txt", "entry 1001 is above 999: export names hold three digits"},
      {"article_too_long", [](Issue& i) { i.entries[0].payload.bytes.assign(65536, 'a'); },
       "small/a1.txt", "is 65536 bytes, an article holds at most 65,535"},
      {"article_too_many_pages",
       [](Issue& i) {
         // 2,000 lines of three bytes are only 6,000 bytes, far below the length limit, so the
         // page rule is what is tested. Twenty breaks turn a page, and 2,000 would give 100 full
         // pages and an empty one, 101 in all.
         i.entries[0].payload.bytes.clear();
         for (int n = 0; n < 2000; ++n)
           i.entries[0].payload.bytes.insert(i.entries[0].payload.bytes.end(), {'x', 13, 10});
       },
       "small/a1.txt", "has 2000 line breaks, an article holds at most 1,999 (100 pages)"},
      {"article_with_nul", [](Issue& i) { i.entries[0].payload.bytes[2] = 0; }, "small/a1.txt",
       "holds a NUL byte at 2"},
      {"portrait_name_too_long",
       [](Issue& i) { i.entries[0].payload.bytes = text_bytes("\xFDLONGNAME9.CEL\r\n"); },
       "small/a1.txt",
       "portrait reference at byte 0 is not 1 to 8 name bytes followed by \".CEL\""},
      {"portrait_cut_short",
       [](Issue& i) { i.entries[0].payload.bytes = text_bytes("ab\xFDPORTRAIT.CE"); },
       "small/a1.txt", "portrait reference at byte 2"},
      {"picture_not_pcx", [](Issue& i) { i.entries[1].payload.bytes.assign(2000, 1); },
       "small/p2.pcx", "is not a 256-colour PCX picture"},
      {"picture_odd_size", [](Issue& i) { i.entries[1].payload.bytes = minimal_pcx(100, 100); },
       "small/p2.pcx", "is 100 x 100, must be 640 x 480 or 320 x 200"},
      {"interface_small", [](Issue& i) { i.blocks[1].bytes = minimal_pcx(320, 200); },
       "small/interface.pcx", "is 320 x 200, must be 640 x 480"},
      {"picture_without_palette",
       [](Issue& i) { i.blocks[3].bytes[i.blocks[3].bytes.size() - 769] = 0; }, "small/title1.pcx",
       "has no 256-colour palette at its end"},
      {"cel_bad_magic", [](Issue& i) { i.cels[0].payload.bytes[0] = 0; }, "small/portrait.cel",
       "is not an uncompressed 8-bit CEL image"},
      {"cel_too_wide", [](Issue& i) { i.cels[0].payload.bytes = minimal_cel(700, 1); },
       "small/portrait.cel", "is 700 x 1, must be 1 x 1 to 640 x 480"},
      {"cel_short", [](Issue& i) { i.cels[0].payload.bytes.resize(820); }, "small/portrait.cel",
       "holds fewer than its 800 header bytes and 32 pixels"},
      {"cel_lower_case", [](Issue& i) { i.cels[0].name = "portrait"; }, "small/portrait.cel",
       "CEL name \"portrait\" is not an upper-case 8.3 base name"},
      {"cel_name_too_long", [](Issue& i) { i.cels[0].name = "PORTRAIT9"; }, "small/portrait.cel",
       "CEL name \"PORTRAIT9\" is not an upper-case 8.3 base name"},
      // strchr finds a NUL in any list of allowed characters: it is refused by itself.
      {"cel_name_with_nul", [](Issue& i) { i.cels[0].name = std::string("POR\0T", 5); },
       "small/portrait.cel", "CEL name \"POR\\x00T\" is not an upper-case 8.3 base name"},
      {"cel_twice",
       [](Issue& i) {
         i.cels.push_back({"PORTRAIT.CEL", i.cels[0].payload});
       },
       "small/portrait.cel", "CEL name \"PORTRAIT.CEL\" is given twice"},
      {"too_many_cels",
       [](Issue& i) {
         // The issue already has one CEL image, so 64 more make 65, one over the limit.
         for (int n = 0; n < 64; ++n)
           i.cels.push_back({"C" + std::to_string(n), i.cels[0].payload});
       },
       "small/issue.txt", "names 65 CEL images, at most 64 fit the directory"},
      {"module_not_s3m", [](Issue& i) { i.blocks[6].bytes[0x2C] = 'X'; }, "small/module2.s3m",
       "is not an S3M module"},
      {"module_too_large", [](Issue& i) { i.blocks[5].bytes.resize(458753); }, "small/module1.s3m",
       "is 458753 bytes, the player's module area holds at most 458752"},
      {"backdrop_size", [](Issue& i) { i.blocks[7].bytes.resize(153599); }, "small/backdrop.bin",
       "is 153599 bytes, the backdrop must be exactly 153,600"},
      {"no_main_palette", [](Issue& i) { i.tables.clear(); }, "small/issue.txt",
       "has no \"table main_palette\": the interface would show in black"},
      {"main_palette_short", [](Issue& i) { i.tables[0].payload.bytes.resize(767); },
       "small/main_palette.bin", "is 767 bytes, main_palette must be 768"},
      {"table_name",
       [](Issue& i) {
         i.tables.push_back({"main palette", {"small/pal.bin", Bytes(768)}});
       },
       "small/pal.bin", "table name \"main palette\" must be letters, digits and _"},
      {"table_twice",
       [](Issue& i) {
         i.tables.push_back({"font", {"small/f1.bin", Bytes(1)}});
         // The message names the file of the second table, the one that repeats the name.
         i.tables.push_back({"font", {"small/f2.bin", Bytes(1)}});
       },
       "small/f2.bin", "table \"font\" is given twice"},
  };
}

TEST(ArchivePackChecks, SmallIssueIsSound) {
  const auto problems = check(small_issue());
  EXPECT_TRUE(problems.empty()) << all(problems);
}

TEST(ArchivePackChecks, ModuleFillingThePlayersAreaIsSound) {
  Issue issue = small_issue();
  // Exactly the limit must pass, while the refusal case above goes one byte over it. Resizing
  // keeps the start of the block, so it is still recognised as a module.
  issue.blocks[5].bytes.resize(pack::kMaxModuleBytes);
  const auto problems = check(issue);
  EXPECT_TRUE(problems.empty()) << all(problems);
}

TEST(ArchivePackChecks, RefusesABrokenIssueNamingFileAndRule) {
  for (const RefusalCase& c : refusal_cases()) {
    SCOPED_TRACE(c.name);
    // A new issue for each case keeps the damage of one from reaching the next.
    Issue issue = small_issue();
    c.breaks(issue);
    const auto problems = check(issue);
    EXPECT_TRUE(pack::has_errors(problems));
    // A warning would have "warning: " between file and rule, so this match also shows that the
    // problem was reported as an error.
    const std::string expected = std::string(c.file) + ": " + c.rule;
    EXPECT_NE(all(problems).find(expected), std::string::npos)
        << "wanted: " << expected << "\ngot:\n"
        << all(problems);
  }
}

TEST(ArchivePackChecks, UnknownPortraitIsOnlyAWarning) {
  Issue issue = small_issue();
  // The hex escape takes in every hex digit that follows it. The name may start with N, but one
  // starting with a digit or A to F would need the literal split after the escape.
  issue.entries[0].payload.bytes = text_bytes("\xFDNOBODY.CEL\r\n\x1A");
  const auto problems = check(issue);
  ASSERT_EQ(problems.size(), 1u) << all(problems);
  EXPECT_TRUE(problems[0].warning);
  // The name in the message is the padded key: NOBODY has six letters, so two blanks fill it up to
  // eight before the extension.
  EXPECT_EQ(
      pack::describe(problems[0]),
      "small/a1.txt: warning: portrait \"NOBODY  .CEL\" (byte 0) is not in the CEL directory");
  EXPECT_FALSE(pack::has_errors(problems));
}

// The packer's lookup is the reader's: the base name with ".CEL", whatever
// case the text's extension has.
TEST(ArchivePackChecks, PortraitExtensionCaseIsTheReadersRule) {
  Issue issue = small_issue();
  // The first reference takes 15 bytes: the marker byte, twelve name characters, CR and LF. It is
  // accepted despite its lower-case extension, so the one warning is for the second, at byte 15,
  // whose base name is in lower case.
  issue.entries[0].payload.bytes = text_bytes("\xFDPORTRAIT.cel\r\n\xFDportrait.CEL\r\n\x1A");
  const auto problems = check(issue);
  ASSERT_EQ(problems.size(), 1u) << all(problems);
  EXPECT_EQ(pack::describe(problems[0]),
            "small/a1.txt: warning: portrait \"portrait.CEL\" (byte 15) is not in the CEL "
            "directory");
}

}  // namespace
}  // namespace archive_test

namespace {

// A manifest may name anything; only regular files are read, so a device that
// never ends cannot hold the packer.
TEST(ArchivePackFiles, ReadsOnlyRegularFiles) {
  pack::Bytes bytes;
  EXPECT_FALSE(pack::read_file("/dev/zero", bytes));
  // A directory and a missing path are reported the same way, by returning false.
  EXPECT_FALSE(pack::read_file("/", bytes));
  EXPECT_FALSE(pack::read_file("/nonexistent/file", bytes));
}

}  // namespace
