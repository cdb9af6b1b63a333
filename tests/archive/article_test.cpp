// SPDX-License-Identifier: MIT
// load_article: TextBuffer with its NUL, the 20-line page index and
// last_article_page, the empty last page, and the bounds of both tables.
#include "archive/article.h"

#include <gtest/gtest.h>

#include <cstring>

#include "reader/glyphs.h"
#include "tests/archive/fixture.h"

namespace archive_test {
namespace {

std::string lines(int count, const std::string& end = "\r\n") {
  std::string s;
  for (int i = 0; i < count; ++i) s += "Line " + std::to_string(i) + end;
  return s;
}

// Offset just after the n-th CR LF of the text.
uint16_t after_line(const std::string& text, int n) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find("\r\n", at) + 2;
  return uint16_t(at);
}

struct ArticleCase {
  const char* name;
  std::string text;
  uint8_t last_article_page;
  std::vector<uint16_t> first_pages;  // the leading PageStartTable entries
  bool cut = false;
  bool pages_cut = false;
};

std::vector<ArticleCase> article_cases() {
  std::vector<ArticleCase> cases;
  const std::string twenty = lines(20);
  cases.push_back({"twenty_lines_end_with_an_empty_page_at_the_nul",
                   twenty,
                   2,
                   {0, uint16_t(twenty.size()), 0}});
  const std::string twenty_1a = lines(20) + "\x1A";
  cases.push_back({"twenty_lines_and_1a", twenty_1a, 2, {0, uint16_t(twenty.size()), 0}});
  const std::string forty = lines(40) + "\x1A";
  cases.push_back({"forty_lines_have_three_pages",
                   forty,
                   4,
                   {0, after_line(forty, 20), after_line(forty, 40), 0}});
  cases.push_back({"no_carriage_return_is_one_page", std::string(300, 'x') + "\x1A", 0, {0, 0}});
  cases.push_back({"empty_text", "", 0, {0, 0}});
  // The 20th CR is the last byte: there is no LF to pass over, and the page
  // start stays on the NUL instead of stepping past it.
  const std::string bare_cr = lines(19) + "Last\r";
  cases.push_back({"last_cr_without_lf", bare_cr, 2, {0, uint16_t(bare_cr.size()), 0}});
  // The byte after a CR is passed over unread, whatever it is.
  const std::string cr_cr = lines(19) + "\r\r\n" + "tail\r\n";
  cases.push_back(
      {"byte_after_cr_is_not_looked_at", cr_cr, 2, {0, uint16_t(after_line(lines(19), 19) + 2)}});
  // CR CR LF line ends: every CR counts, so a page is ten such lines, and only
  // the 20th CR's following byte (a LF here) is passed over.
  std::string cr_cr_lf;
  std::vector<uint16_t> item_starts;
  for (int k = 0; k < 30; ++k) {
    item_starts.push_back(uint16_t(cr_cr_lf.size()));
    cr_cr_lf += "Item " + std::to_string(k) + "\r\r\n";
  }
  cases.push_back({"cr_cr_lf_lines_count_two_crs_each",
                   cr_cr_lf,
                   6,
                   {0, item_starts[10], item_starts[20], uint16_t(cr_cr_lf.size()), 0}});
  ArticleCase too_long{"longer_than_the_buffer_is_cut", std::string(70000, 'a'), 0, {0, 0}, true};
  cases.push_back(too_long);
  const std::string many = lines(2100);
  cases.push_back(
      {"more_pages_than_the_table_holds", many, 198, {0, after_line(many, 20)}, false, true});
  return cases;
}

void PrintTo(const ArticleCase& c, std::ostream* os) {
  *os << c.name;
}

class ArchiveArticleLoad : public testing::TestWithParam<ArticleCase> {};

TEST_P(ArchiveArticleLoad, PageIndex) {
  const ArticleCase& c = GetParam();
  pack::Issue issue = small_issue();
  issue.entries[0].payload.bytes.assign(c.text.begin(), c.text.end());
  const pack::PackedIssue packed = pack::pack_issue(issue);
  const data::IssueData d = issue_data_of(packed);
  TestPc pc;
  write_program_file(pc.dir.path, packed.archive);
  auto p = make_program(*pc.m, d);
  p->archive.text_buffer.fill('#');  // an old article's leftovers
  archive::load_article(*p, d.entry_offsets[1]);

  const archive::ArchiveState& a = p->archive;
  const std::size_t kept = std::min<std::size_t>(c.text.size(), archive::kMaxArticleBytes);
  EXPECT_EQ(std::string(a.text_buffer.begin(), a.text_buffer.begin() + long(kept)),
            c.text.substr(0, kept));
  EXPECT_EQ(a.text_buffer[kept], 0) << "NUL after the text, inside the buffer";
  EXPECT_EQ(a.text_sink.byte_total, c.text.size() + 1);
  EXPECT_EQ(a.text_sink.cut, c.cut);
  EXPECT_EQ(p->reader.last_article_page, c.last_article_page);
  EXPECT_EQ(a.pages_cut, c.pages_cut);
  for (std::size_t i = 0; i < c.first_pages.size(); ++i)
    EXPECT_EQ(a.page_starts[i], c.first_pages[i]) << "page " << i;
  if (c.pages_cut) {
    EXPECT_NE(a.page_starts.back(), 0) << "the table is filled to its last entry";
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, ArchiveArticleLoad, testing::ValuesIn(article_cases()),
                         [](const testing::TestParamInfo<ArticleCase>& i) {
                           return std::string(i.param.name);
                         });

TEST(ArchiveArticleLoadFixture, FortyLineArticleOfTheFixture) {
  FixturePc pc;
  archive::load_article(*pc.p, pc.p->issue.entry_offsets[5]);
  EXPECT_EQ(pc.p->reader.last_article_page, 4);
  EXPECT_EQ(pc.p->archive.text_sink.byte_total,
            fixture_issue().entries[1].payload.bytes.size() + 1);
  EXPECT_EQ(pc.p->archive.text_buffer[pc.p->archive.page_starts[2]], 0x1A)
      << "the third page is empty";
}

TEST(ArchiveArticleLoadFixture, MissingProgramFileLeavesAnEmptyText) {
  FixturePc pc;
  archive::load_article(*pc.p, pc.p->issue.entry_offsets[5]);
  ASSERT_EQ(pc.p->reader.last_article_page, 4);
  std::filesystem::remove(pc.dir.path / "MP#64.EXE");
  pc.m->trace.clear();
  archive::load_article(*pc.p, pc.p->issue.entry_offsets[2]);
  EXPECT_EQ(pc.p->archive.text_buffer[0], 0);
  EXPECT_EQ(pc.p->archive.text_sink.byte_total, 1u);
  EXPECT_EQ(pc.p->reader.last_article_page, 0);
  EXPECT_EQ(pc.p->archive.page_starts, (std::array<uint16_t, archive::kPageStarts>{}));
  EXPECT_EQ(dos_calls(pc.m->trace), std::vector<std::string>{"3d MP#64.EXE"});
}

TEST(ArchiveTextSink, ZeroByteCallChangesNothingAndTheNulFollows) {
  pc::Machine m;
  data::IssueData d;
  auto p = make_program(m, d);
  const uint8_t abc[] = {'a', 'b', 'c'};
  archive::write_text_sink(*p, abc, 3);
  archive::write_text_sink(*p, abc, 0);
  EXPECT_EQ(p->archive.text_sink.write_position, 3);
  EXPECT_EQ(p->archive.text_sink.byte_total, 3u);
  EXPECT_EQ(p->archive.text_buffer[3], 0);
  archive::write_text_sink(*p, abc, 2);
  EXPECT_EQ(std::string(p->archive.text_buffer.begin(), p->archive.text_buffer.begin() + 6),
            std::string("abcab\0", 6))
      << "the next call's first byte overwrites the NUL";
}

// The portrait key: the base name up to the first ".", padded with blanks, and
// the key's own ".CEL"; the reference's four extension bytes are skipped.
TEST(ReaderFindCel, KeyIsTheBaseNameWithTheKeysOwnExtension) {
  pc::Machine m;
  data::IssueData d;
  std::memcpy(d.cel_directory[0].name.data(), "ZSOFI   .CEL", 12);
  std::memcpy(d.cel_directory[1].name.data(), "PORTRAIT.CEL", 12);
  auto p = make_program(m, d);
  struct Case {
    const char* reference;
    int entry;  // -1: no match
    std::size_t next;
  };
  const Case cases[] = {
      {"ZSOFI.CEL rest", 0, 9},
      {"ZSOFI.cel rest", 0, 9},
      {"PORTRAIT.CEL", 1, 12},
      {"zsofi.CEL", -1, 9},
      // Nine name bytes: the first eight would name PORTRAIT, but do not.
      {"PORTRAITS.CEL", -1, 13},
      {"PORTRAIT9.CEL", -1, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    const auto* text = reinterpret_cast<const uint8_t*>(c.reference);
    std::size_t next = 0;
    const data::CelEntry* e = reader::find_cel(*p, text, std::strlen(c.reference), 0, next);
    EXPECT_EQ(e, c.entry < 0 ? nullptr : &p->issue.cel_directory[std::size_t(c.entry)]);
    EXPECT_EQ(next, c.next);
  }
}

}  // namespace
}  // namespace archive_test
