// SPDX-License-Identifier: MIT
// An issue unpacked into a kit folder and built again gives every payload
// back byte for byte, and unpacking the rebuild gives the same folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/pc_services/temp_dir.h"
#include "tests/unpack/packed_issue.h"
#include "tools/unpack/folder_out.h"
#include "tools/unpack/issue_image.h"
#include "tools/unpack/kit_folder.h"

namespace {

using issue_out::Folder;
using issue_out::IssueImage;
using testing_support::TempDir;
using unpack_test::PackedReader;

// Packs each listed source in memory, reads it as an image, writes that out as a kit folder, then
// packs and reads the folder again and compares the two passes piece by piece. The kit fixture
// also feeds a check of the folder's text and a set of damaged copies of its packed issue. The
// remaining tests call the contents and folder-writing functions on small hand-made input. Tests
// that touch the disk work in a TempDir of their own.
struct Source {
  const char* name;
  bool kit_folder;  // a folder of sources for mp64kit, else a manifest
  std::string path;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the bytes of the struct.
void PrintTo(const Source& s, std::ostream* os) {
  *os << s.name;
}

// Each name ends up as the suffix of a test's name, so it must be unique, not empty, and made of
// letters, digits and underscores.
const Source kSources[] = {
    {"demo", false, MP64_DEMO_MANIFEST},
    {"kit_fixture", true, MP64_SOURCE_DIR "/tests/unpack/fixture"},
    {"manifest_fixture", false, MP64_SOURCE_DIR "/tests/fixtures/issue-small/issue.txt"},
};

// The path must match exactly. The pointer goes into `f`, so it is good only while that folder
// lives unchanged; null means that no file has the path.
const std::string* find_file(const Folder& f, const std::string& path) {
  for (const auto& file : f)
    if (file.path == path) return &file.bytes;
  return nullptr;
}

// Takes the first offset in table order that is not zero, which need not be the lowest one. It
// counts from the start of the archive, so the damage test adds `start` to it.
uint32_t first_entry_offset(const PackedReader& r) {
  for (uint32_t o : r.data.entry_offsets)
    if (o) return o;
  return 0;
}

class RoundTrip : public testing::TestWithParam<Source> {};

TEST_P(RoundTrip, PayloadsAndFolderComeBackExactly) {
  const Source& s = GetParam();
  TempDir work;
  const PackedReader first = s.kit_folder ? unpack_test::pack_kit_folder(s.path, work.file("kit1"))
                                          : unpack_test::pack_manifest(s.path);
  // An empty file has no archive to read, so the test ends here; pack_manifest has already
  // reported why.
  ASSERT_FALSE(first.file.empty());
  const IssueImage image1 = issue_out::read_issue_image(first.data, first.file);
  const Folder folder1 = issue_out::make_kit_folder(image1);
  issue_out::write_folder(work.file("unpacked"), folder1);

  // The second pass is built as a kit folder even when the first came from a manifest. It gets its
  // own work folder, so nothing left in kit1 can stand in for a file that the unpacked folder
  // lacks.
  const PackedReader second =
      unpack_test::pack_kit_folder(work.file("unpacked"), work.file("kit2"));
  ASSERT_FALSE(second.file.empty());
  const IssueImage image2 = issue_out::read_issue_image(second.data, second.file);

  // Every payload, one by one, so that a failure names it.
  ASSERT_EQ(image1.entries.size(), image2.entries.size());
  // The sizes were asserted equal just before, so `i` is valid in both images. Payloads are
  // compared inside EXPECT_TRUE so that a mismatch prints the entry's line and not two long byte
  // dumps.
  for (size_t i = 0; i < image1.entries.size(); ++i) {
    EXPECT_EQ(image1.entries[i].line, image2.entries[i].line);
    EXPECT_EQ(image1.entries[i].kind, image2.entries[i].kind);
    EXPECT_TRUE(image1.entries[i].bytes == image2.entries[i].bytes)
        << "entry " << image1.entries[i].line;
  }
  ASSERT_EQ(image1.cels.size(), image2.cels.size());
  for (size_t i = 0; i < image1.cels.size(); ++i) {
    EXPECT_EQ(image1.cels[i].name, image2.cels[i].name);
    EXPECT_TRUE(image1.cels[i].bytes == image2.cels[i].bytes) << image1.cels[i].name;
  }
  // Index 0 is left out of the block comparison. In the packed table that slot holds the negated
  // length of the archive, which the damage test relies on.
  for (size_t b = 1; b < 8; ++b) EXPECT_TRUE(image1.blocks[b] == image2.blocks[b]) << "block " << b;
  EXPECT_EQ(first.data.contents_text, second.data.contents_text);
  EXPECT_EQ(first.data.entry_kinds, second.data.entry_kinds);
  ASSERT_EQ(first.data.tables.size(), second.data.tables.size());
  for (size_t t = 0; t < first.data.tables.size(); ++t) {
    EXPECT_EQ(first.data.tables[t].name, second.data.tables[t].name);
    EXPECT_EQ(first.data.tables[t].bytes, second.data.tables[t].bytes) << first.data.tables[t].name;
  }
  // Same payloads in the same order: the same archive and the same tables.
  EXPECT_TRUE(first.file == second.file);
  EXPECT_EQ(first.data.block_table, second.data.block_table);
  EXPECT_EQ(first.data.entry_offsets, second.data.entry_offsets);

  const Folder folder2 = issue_out::make_kit_folder(image2);
  ASSERT_EQ(folder1.size(), folder2.size());
  // Files are matched by position, so the two folders must agree in order as well as in paths and
  // bytes.
  for (size_t i = 0; i < folder1.size(); ++i) {
    EXPECT_EQ(folder1[i].path, folder2[i].path);
    EXPECT_TRUE(folder1[i].bytes == folder2[i].bytes) << folder1[i].path;
  }
}

INSTANTIATE_TEST_SUITE_P(Issues, RoundTrip, testing::ValuesIn(kSources),
                         [](const auto& p) { return std::string(p.param.name); });

// What the kit fixture's folder shows a person: kept markup, escapes, both
// picture sizes as PNG, the hidden part marked.
TEST(UnpackedFolder, KeepsMarkupEscapesAndPicturesReadable) {
  TempDir work;
  const PackedReader issue =
      unpack_test::pack_kit_folder(MP64_SOURCE_DIR "/tests/unpack/fixture", work.file("kit"));
  const Folder f = issue_out::make_kit_folder(issue_out::read_issue_image(issue.data, issue.file));
  const std::string* outline = find_file(f, "outline.txt");
  ASSERT_NE(outline, nullptr);
  // The line breaks around "hidden" ask for a line that holds this word alone; the word inside a
  // title would not do.
  for (const char* want :
       {"article \"Minden jelölés\" \"Ödön\" articles/minden-jeloles.txt verbatim line=",
        "picture \"Kicsi (320x200)\" pictures/kicsi-320x200.png line=", "\nhidden\n",
        "section \"Titok\"", "cover LOGO", "contents contents.txt", "table glyph_font ",
        "module1   \"Első dal\" music/elso-dal.s3m"})
    EXPECT_NE(outline->find(want), std::string::npos) << want;
  const std::string* markup = find_file(f, "articles/minden-jeloles.txt");
  ASSERT_NE(markup, nullptr);
  // A doubled backslash here is one in the file: the fourth string looks for a backslash before
  // each star, and the fifth for two backslashes in a row.
  for (const char* want : {"# Minden jelölés egy helyen\n", "@portrait FACE 60\n", "*kiemelést*",
                           "\\*csillagot\\*", "\\\\ jelet", "@page\n# Második oldal\n"})
    EXPECT_NE(markup->find(want), std::string::npos) << want;
  const std::string* kept = find_file(f, "articles/megtartva.txt");
  ASSERT_NE(kept, nullptr);
  // These look for escapes written out as text: "\\x8B" is the four characters backslash, x, 8 and
  // B, not the single byte 8Bh.
  for (const char* want :
       {"\\x8B a második", "\\x01 vezérlőbájt", "\\xACnyers zárás, *nyitva \\xAD még*",
        "\\xAB fejléc", "\\x23 nem fejléc, @page", "@portrait LOGO 0\n@noend\n"})
    EXPECT_NE(kept->find(want), std::string::npos) << want;
  // Palette PNGs only: no PCX or CEL beside them for a kit-made issue.
  for (const auto& file : f) {
    EXPECT_EQ(file.path.find(".pcx"), std::string::npos) << file.path;
    EXPECT_EQ(file.path.find(".cel"), std::string::npos) << file.path;
  }
  EXPECT_NE(find_file(f, "pictures/nagy-kep.png"), nullptr);
  EXPECT_NE(find_file(f, "portraits/face.png"), nullptr);
}

// A damaged archive is told, not unpacked.
TEST(DamagedArchive, IsRefusedWithWhatIsWrong) {
  TempDir work;
  const PackedReader good =
      unpack_test::pack_kit_folder(MP64_SOURCE_DIR "/tests/unpack/fixture", work.file("kit"));
  // Slot 0 is negative, so negating it gives the archive's length. With an archive of 5000 bytes
  // behind the 100 program bytes, 5100 - 5000 puts `start` at 100.
  const size_t start = good.file.size() - size_t(-good.data.block_table[0]);
  struct Case {
    const char* what;
    std::function<void(PackedReader&)> damage;
    const char* message;
  };
  // Each case spoils one thing and names a piece of the message it must cause. The first leaves
  // 1000 bytes of archive; the second changes the byte after the start of the first stored entry;
  // the third moves a block to three bytes before the archive's end, 4997 for a length of 5000;
  // the last points a block far past the end.
  const Case cases[] = {
      {"cut short", [&](PackedReader& r) { r.file.resize(start + 1000); }, "archive bytes"},
      {"bad dictionary byte",
       [&](PackedReader& r) { r.file[start + first_entry_offset(r) + 1] = 9; },
       "does not decompress"},
      {"stream cut inside",
       [&](PackedReader& r) { r.data.block_table[5] = -r.data.block_table[0] - 3; },
       "does not decompress"},
      {"offset outside", [&](PackedReader& r) { r.data.block_table[1] = 1 << 30; }, "outside"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case keeps one damage from adding to the next.
    PackedReader r = good;
    c.damage(r);
    try {
      issue_out::read_issue_image(r.data, r.file);
      // Reached only when nothing was thrown, which is the failure this test looks for.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const issue_out::IssueOutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
          << c.what << ": " << e.what();
    }
  }
}

// The hidden part is the last page as the reader counts it locked; a
// single page hides nothing.
TEST(HiddenPart, StartsWhereTheLockedReaderStops) {
  // A page is two columns of 20 lines, so 40 lines. Four columns make 80 lines and the last page
  // starts at 40; ten make 200 and it starts at 160. Two columns are a single page, and the answer
  // 40 is its line count, so no line lies behind it.
  const struct { int columns, hidden_from; } cases[] = {{2, 40}, {4, 40}, {6, 80}, {10, 160}};
  for (const auto& c : cases) {
    IssueImage image;
    // Each line is 33 bytes, 31 spaces with CR and LF, so the column count has to come from the
    // amount of text alone.
    for (int l = 0; l < c.columns * 20; ++l)
      for (char b : std::string(31, ' ') + "\r\n") image.contents.push_back(uint8_t(b));
    EXPECT_EQ(issue_out::contents_columns(image), c.columns);
    EXPECT_EQ(issue_out::hidden_from_line(image), c.hidden_from) << c.columns << " columns";
  }
}

TEST(FolderOut, RefusesANonEmptyFolderAndLeavesItAlone) {
  TempDir work;
  work.write("mine.txt", "keep me");
  EXPECT_THROW(issue_out::write_folder(work.path(), {{"outline.txt", "x"}}),
               issue_out::IssueOutError);
  EXPECT_EQ(work.read("mine.txt"), "keep me");
  EXPECT_FALSE(std::filesystem::exists(work.file("outline.txt")));
  // A target that is itself a file is refused, and so is one whose parent folder does not exist.
  EXPECT_THROW(issue_out::write_folder(work.file("mine.txt"), {{"a", "x"}}),
               issue_out::IssueOutError);
  EXPECT_THROW(issue_out::write_folder(work.file("no/such/parent"), {{"a", "x"}}),
               issue_out::IssueOutError);
}

TEST(FolderOut, AFailureHalfWayLeavesNothingBehind) {
  TempDir work;
  // "a" is written as a file, then "a/b" cannot be: the write fails half-way.
  const Folder clash = {{"a", "first"}, {"a/b", "second"}};
  EXPECT_THROW(issue_out::write_folder(work.file("new"), clash), issue_out::IssueOutError);
  // A folder that the call made itself must go again, together with the "a" already written in it.
  EXPECT_FALSE(std::filesystem::exists(work.file("new")));
  std::filesystem::create_directory(work.file("empty"));
  EXPECT_THROW(issue_out::write_folder(work.file("empty"), clash), issue_out::IssueOutError);
  // A folder that was there before the call stays but must be emptied. The check also fails if the
  // folder is gone, since is_empty then throws.
  EXPECT_TRUE(std::filesystem::is_empty(work.file("empty")));
}

}  // namespace
