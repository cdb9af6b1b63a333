// SPDX-License-Identifier: MIT
// Articles: the Hungarian letters' places, justification, portrait spacing,
// the format bytes, and the messages that refuse a source.
#include <gtest/gtest.h>

#include <string>

#include "tools/kit/article.h"
#include "tools/kit/cp437.h"
#include "tools/kit/kit_error.h"

namespace {

using kit::convert_article;

std::optional<kit::PortraitSize> portraits(const std::string& name) {
  if (name == "FACE") return kit::PortraitSize{96, 112};  // 8 lines
  if (name == "WIDE") return kit::PortraitSize{320, 30};  // 2 lines
  return std::nullopt;
}

std::vector<std::string> lines_of(const std::string& text) {
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\x1A');
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size() - 1) {
    const size_t cr = text.find("\r\n", at);
    EXPECT_NE(cr, std::string::npos) << "every line ends in CR LF";
    if (cr == std::string::npos) break;
    out.push_back(text.substr(at, cr - at));
    at = cr + 2;
  }
  EXPECT_EQ(at, text.size() - 1) << "1Ah follows the last CR LF directly";
  return out;
}

std::string convert(const std::string& src) {
  return convert_article(src, "a.txt", portraits);
}

struct Letter {
  const char* utf8;
  uint8_t byte;
};
TEST(kit_text, HungarianLettersTakeTheFontsPlaces) {
  const Letter letters[] = {{"ő", 0x93}, {"ű", 0x96}, {"Á", 0x8F}, {"á", 0xA0}, {"é", 0x82},
                            {"í", 0xA1}, {"ó", 0xA2}, {"ú", 0xA3}, {"ö", 0x94}, {"ü", 0x81},
                            {"É", 0x90}, {"Ö", 0x99}, {"Ü", 0x9A}, {"Í", 0x8D}, {"Ó", 0x95},
                            {"Ú", 0x97}, {"Ő", 0x98}, {"Ű", 0x9E}, {"░", 0xB0}, {"☺", 0x01}};
  for (const Letter& l : letters) {
    const std::string out = convert(l.utf8);
    ASSERT_EQ(out.size(), 4u) << l.utf8;
    EXPECT_EQ(uint8_t(out[0]), l.byte) << l.utf8;
  }
  // The font draws these at the places above; the old letters there have none.
  EXPECT_EQ(kit::font_char(0x93), U'ő');
  EXPECT_EQ(kit::font_char(0x8B), U'ő');
  for (const char32_t gone : {U'ô', U'û', U'Å', U'ï'}) EXPECT_FALSE(kit::font_place(gone));
  // Bytes with a meaning in the formats are never a character's place.
  for (const char32_t reserved : {U'½', U'¼', U'¡', U'²', U'→'})
    EXPECT_FALSE(kit::font_place(reserved));
}

TEST(kit_text, TypographicCharactersBecomePlainOnes) {
  EXPECT_EQ(convert("„Szia” – mondta…"), "\"Szia\" - mondta...\r\n\x1A");
}

struct Refusal {
  std::string source;
  const char* message;
};
TEST(kit_text, RefusalsNameFileLineAndColumn) {
  const Refusal cases[] = {
      {"jó\nszép ω itt", "a.txt:2:6: \"ω\" (U+03C9) has no place in the issue's font"},
      {"½ adag", "a.txt:1:1: \"½\" (U+00BD) has no place"},
      {"x\n\n@portrait NOBODY 3", "a.txt:3:11: the issue has no portrait \"NOBODY\""},
      {"@portrait FACE 67", "a.txt:1:1: portrait FACE (96 pixels wide) does not fit at column 67"},
      {"```\nkept", "a.txt:1:1: a kept block (```) is never closed"},
      {"```\n" + std::string(79, 'x') + "\n```",
       "a.txt:2:79: a kept line of 79 characters is wider than the screen's 78"},
      {"\xC3(", "a.txt:1:1: not UTF-8"},
  };
  for (const Refusal& r : cases) {
    try {
      convert(r.source);
      ADD_FAILURE() << "accepted: " << r.source;
    } catch (const kit::KitError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(r.message, 0), 0u) << e.what();
    }
  }
  std::string long_word(77, 'a');
  EXPECT_THROW(convert(long_word), kit::KitError);
}

struct Justified {
  std::vector<std::string> words;
  int width;
  const char* line;
};
TEST(kit_text, JustificationSpreadsTheBlanksEvenly) {
  const Justified cases[] = {
      {{"a", "b"}, 5, "a   b"},
      {{"a", "b", "c"}, 6, "a b  c"},  // the remainder is spread, the last gap first
      {{"a", "b", "c", "d"}, 9, "a b  c  d"},
      {{"a", "b", "c", "d", "e"}, 10, "a b c d  e"},
      {{"aa", "bb", "cc"}, 6, "aa bb cc"},  // too full: single blanks
      {{"solo"}, 10, "solo"},
  };
  for (const Justified& c : cases) {
    std::vector<int> lengths;
    for (const auto& w : c.words) lengths.push_back(int(w.size()));
    EXPECT_EQ(kit::justify_line(c.words, lengths, c.width), c.line);
  }
}

TEST(kit_text, ParagraphsAreJustifiedTo76AndTheLastLineIsNot) {
  std::string para;
  for (int i = 0; i < 40; ++i) para += "szó" + std::to_string(i) + " ";
  const auto lines = lines_of(convert(para));
  ASSERT_GE(lines.size(), 3u);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_EQ(lines[i].size(), 76u) << i;
    EXPECT_NE(lines[i].front(), ' ');
    EXPECT_NE(lines[i].back(), ' ');
  }
  EXPECT_EQ(lines.back().find("  "), std::string::npos);
}

TEST(kit_text, EmphasisTakesNoRoomAndCarriesOverAPageBreak) {
  // 19 short lines, then an emphasis that starts on page 1's last line and
  // goes on into page 2: page 2 opens in the emphasis colour again.
  std::string src;
  for (int i = 0; i < 19; ++i) src += "x\n\n";
  std::string words;
  for (int i = 0; i < 30; ++i) words += "hosszú ";
  src += "*" + words + "*";
  const auto lines = lines_of(convert(src));
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ(lines[38][0], '\xAD');
  EXPECT_EQ(lines[40][0], '\xAD')
      << "page 3 starts in the text colour, so the emphasis is opened again";
  // The visible width of the justified line is 76 without the colour byte.
  EXPECT_EQ(lines[38].size(), 77u);
}

TEST(kit_text, HeadingsAreCentredBetweenTheColourBytes) {
  const auto lines = lines_of(convert("# Cím"));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "\xAB" + std::string(36, ' ') + "C\xA1m\xAC");
}

struct Spacing {
  const char* source;
  int reference_line;  // where the reference lands
  int lines_after;     // lines from the reference to the next text
};
TEST(kit_text, PortraitsGetTheLinesTheirHeightNeeds) {
  std::string nineteen;
  for (int i = 0; i < 17; ++i) nineteen += "t\n\n";  // 34 lines: 6 left on page 2
  const Spacing cases[] = {
      {"@portrait FACE 10\nszöveg", 0, 8},  // 112 pixels: 8 lines of 15
      {"@portrait WIDE 0\nszöveg", 0, 2},   // 30 pixels: exactly 2 lines
      {"t\n@portrait WIDE 0\nszöveg", 1, 2},
  };
  for (const Spacing& c : cases) {
    const auto lines = lines_of(convert(c.source));
    ASSERT_GT(lines.size(), size_t(c.reference_line + c.lines_after)) << c.source;
    EXPECT_NE(lines[size_t(c.reference_line)].find("\xFD"), std::string::npos) << c.source;
    for (int k = 1; k < c.lines_after; ++k) EXPECT_EQ(lines[size_t(c.reference_line + k)], "");
    EXPECT_EQ(lines[size_t(c.reference_line + c.lines_after)].rfind("sz", 0), 0u) << c.source;
  }
  // Reference placed by its column: blanks set its x.
  EXPECT_EQ(lines_of(convert("@portrait face 3"))[0],
            "   \xFD"
            "FACE.CEL");
  // A portrait that would run over the page's foot moves to the next page.
  const auto moved = lines_of(convert(nineteen + "@portrait FACE 0\nx"));
  EXPECT_EQ(moved[40],
            "\xFD"
            "FACE.CEL");
  EXPECT_EQ(moved[33], "");
}

TEST(kit_text, KeptBlocksStayAsTyped) {
  const auto lines = lines_of(convert("```\n  a   b\n\\*c\n```\nd"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  a   b");
  EXPECT_EQ(lines[1], "*c");
  EXPECT_EQ(lines[2], "d");
}

TEST(kit_text, CommentsArePassedOverAndTrailingBlanksDropped) {
  EXPECT_EQ(convert("% licence\nszó\n\n\n"), "sz\xA2\r\n\x1A");
}

}  // namespace
