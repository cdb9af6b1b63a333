// SPDX-License-Identifier: MIT
// The contents layout: columns of 20 with rows 0 and 19 blank, section heads,
// a section that fills a column exactly, even columns, the hidden page.
#include "tools/kit/contents.h"

#include <gtest/gtest.h>

#include "tools/kit/kit_error.h"

namespace {

using kit::OutlineItem;

OutlineItem section(const char32_t* title) {
  return {OutlineItem::Type::Section, {}, title, {}, {}, 1};
}
OutlineItem article(const char32_t* title, const char32_t* author = U"Szerző") {
  return {OutlineItem::Type::Entry, kit::EntryType::Article, title, author, "a.txt", 2};
}
OutlineItem picture(const char32_t* title) {
  return {OutlineItem::Type::Entry, kit::EntryType::Picture, title, {}, "@plasma", 3};
}
OutlineItem marker(OutlineItem::Type t) {
  return {t, {}, {}, {}, {}, 4};
}

// Cuts the layout text into its lines by a fixed stride of 33 bytes: 31 characters, then CR LF. A
// line of the wrong length shifts the ones after it, so their CR LF checks fail too. Index n in
// the result is row n % 20 of column n / 20.
std::vector<std::string> lines_of(const kit::ContentsLayout& l) {
  std::vector<std::string> out;
  for (size_t at = 0; at < l.text.size(); at += 33) {
    EXPECT_EQ(l.text.substr(at + 31, 2), "\r\n");
    out.push_back(l.text.substr(at, 31));
  }
  return out;
}

// The rules that hold for each accepted layout. An ASSERT here leaves just this helper, so the
// calling test goes on after such a failure and may still index into the lines.
void expect_invariants(const kit::ContentsLayout& l) {
  const auto lines = lines_of(l);
  ASSERT_EQ(lines.size() % 20, 0u);
  EXPECT_EQ((lines.size() / 20) % 2, 0u) << "an even number of columns";
  ASSERT_EQ(l.kinds.size(), lines.size());
  for (size_t c = 0; c < lines.size() / 20; ++c) {
    EXPECT_EQ(l.kinds[c * 20], 0) << "row 0 of column " << c;
    EXPECT_EQ(l.kinds[c * 20 + 19], 0) << "row 19 of column " << c;
  }
  // An entry's line counts through the whole layout, not within its column, so it indexes kinds
  // directly.
  for (const auto& e : l.entries) EXPECT_NE(l.kinds[size_t(e.line)], 0);
}

// The heading's colour byte takes one of the 31 places, which leaves 30 to centre in: six letters
// get (30 - 6) / 2 = 12 blanks on each side. Entry lines put the title left and the author or
// [pic] right, as in 4 + 20 + 7 = 31. One used column still gives two, as the count is made even.
TEST(kit_contents, SectionsOpenWithSeparatorHeadingSeparator) {
  kit::Outline o{"o.txt", "", {section(U"Előszó"), article(U"Első"), picture(U"Kép")}};
  const kit::ContentsLayout l = kit::layout_contents(o);
  expect_invariants(l);
  const auto lines = lines_of(l);
  EXPECT_EQ(lines[0], std::string(31, ' '));
  EXPECT_EQ(lines[1], std::string(31, '-'));
  EXPECT_EQ(lines[2], "\xAB" + std::string(12, ' ') + "El\x93sz\xA2" + std::string(12, ' '));
  EXPECT_EQ(lines[3], std::string(31, '-'));
  EXPECT_EQ(lines[4], "Els\x93" + std::string(20, ' ') + "/Szerz\x93");
  EXPECT_EQ(lines[5], "K\x82p" + std::string(23, ' ') + "[pic]");
  ASSERT_EQ(l.entries.size(), 2u);
  EXPECT_EQ(l.entries[0].line, 4);
  EXPECT_EQ(l.kinds[4], 1);
  EXPECT_EQ(l.kinds[5], 2);
  EXPECT_EQ(l.columns, 2);
}

TEST(kit_contents, ASectionThatFillsAColumnExactlyPushesTheNextOne) {
  // Three heading rows and 15 entries fill rows 1 to 18.
  kit::Outline o{"o.txt", "", {section(U"Tele")}};
  for (int i = 0; i < 15; ++i) o.items.push_back(article(U"Cikk"));
  o.items.push_back(section(U"Következő"));
  o.items.push_back(article(U"Egy"));
  const kit::ContentsLayout l = kit::layout_contents(o);
  expect_invariants(l);
  EXPECT_EQ(l.kinds[18], 1);
  EXPECT_EQ(l.kinds[19], 0);
  const auto lines = lines_of(l);
  EXPECT_EQ(lines[21], std::string(31, '-')) << "the next section starts at row 1 of column 1";
  EXPECT_EQ(l.kinds[24], 1);
  EXPECT_EQ(l.columns, 2);
}

struct Flow {
  const char* what;
  std::vector<OutlineItem> items;
  std::vector<int> entry_lines;
  int columns;
};
TEST(kit_contents, EntriesFlowOverColumnsByTheRules) {
  const Flow cases[] = {
      {"a second section leaves one blank row",
       {section(U"A"), article(U"x"), section(U"B"), article(U"y")},
       {4, 9},
       2},
      {"a section head never sits alone at a column's foot",
       {section(U"A"), article(U"1"), article(U"2"), article(U"3"), article(U"4"), article(U"5"),
        article(U"6"), article(U"7"), article(U"8"), article(U"9"), article(U"10"), article(U"11"),
        section(U"B"), article(U"y")},
       {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 24},
       2},
      {"column starts a new column; three columns round up to four",
       {section(U"A"), article(U"x"), marker(OutlineItem::Type::Column), article(U"y"),
        marker(OutlineItem::Type::Column), article(U"z")},
       {4, 21, 41},
       4},
      {"the hidden page is the last two columns",
       {section(U"A"), article(U"x"), marker(OutlineItem::Type::Hidden), section(U"T"),
        article(U"t")},
       {4, 44},
       4},
  };
  for (const Flow& f : cases) {
    const kit::ContentsLayout l = kit::layout_contents({"o.txt", "", f.items});
    expect_invariants(l);
    std::vector<int> got;
    for (const auto& e : l.entries) got.push_back(e.line);
    EXPECT_EQ(got, f.entry_lines) << f.what;
    EXPECT_EQ(l.columns, f.columns) << f.what;
  }
}

TEST(kit_contents, TheCoverFillsTheFirstColumn) {
  const kit::ContentsLayout l =
      kit::layout_contents({"o.txt", "LOGO", {section(U"A"), article(U"x")}});
  expect_invariants(l);
  // The picture reference counts towards the line's width here: its 9 bytes and 22 blanks make the
  // 31.
  EXPECT_EQ(l.text.substr(0, 31), "\xFDLOGO.CEL" + std::string(22, ' '));
  EXPECT_EQ(l.entries.at(0).line, 24);
}

struct Refused {
  const char* what;
  std::vector<OutlineItem> items;
  const char* message;
};
TEST(kit_contents, RefusesWhatTheReaderCannotShow) {
  // The 35 is a title of 27, at least one blank, the slash and an author of 6. The heading has 31
  // letters, one more than the colour byte leaves room for. In the last case the first character
  // is accepted, so the message points to column 2.
  const Refused cases[] = {
      {"a line longer than 31",
       {section(U"A"), article(U"Egy nagyon hosszú cikk címe", U"Valaki")},
       "o.txt:2:1: a contents line needs 35 characters; it has room for 31"},
      {"a heading longer than 30",
       {section(U"Ez a rovatcím bizony túl hosszú")},
       "o.txt:1:1: a contents line needs 31 characters; it has room for 30"},
      {"a hidden page without a page before it",
       {marker(OutlineItem::Type::Hidden), section(U"T"), article(U"t")},
       "o.txt: a hidden page needs at least one page before it"},
      {"a character the font lacks", {section(U"Ω∑")}, "o.txt:1:2: \"∑\" (U+2211) has no place"},
  };
  for (const Refused& r : cases) {
    try {
      kit::layout_contents({"o.txt", "", r.items});
      ADD_FAILURE() << r.what;
    } catch (const kit::KitError& e) {
      // Searching backwards from position 0 can match just there, so this tests for a prefix and
      // leaves the message's tail open.
      EXPECT_EQ(std::string(e.what()).rfind(r.message, 0), 0u) << r.what << ": " << e.what();
    }
  }
  // A column holds 18 entries, so 37 need a third one and overflow the hidden page's two. Both
  // inserts go to the front: the marker first, then an article ahead of it, so that the hidden
  // page has a page before it and is refused for its size alone.
  std::vector<OutlineItem> too_many;
  for (int i = 0; i < 37; ++i) too_many.push_back(article(U"x"));
  too_many.insert(too_many.begin(), marker(OutlineItem::Type::Hidden));
  too_many.insert(too_many.begin(), article(U"a"));
  EXPECT_THROW(kit::layout_contents({"o.txt", "", too_many}), kit::KitError)
      << "a hidden page of 3 columns";
}

}  // namespace
