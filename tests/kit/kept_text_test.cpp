// SPDX-License-Identifier: MIT
// Kept texts: article and contents bytes written as kept sources read back
// to the same bytes, whatever they hold, and the sources say what they mean.
#include "tools/kit/kept_text.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/kit/kit_error.h"

namespace {

struct Case {
  const char* what;
  std::string bytes;  // article bytes
  std::string text;   // their kept source
};

// Each pair must hold in both directions, so the sources here are in the exact form the writer
// chooses. The heading's literal is split after \x82 because the c that follows would be read as a
// further hex digit. Its 35 blanks centre six letters in 76 columns; the source leaves them out
// and reading has to work them out again.
const Case kCases[] = {
    {"plain lines", "Alma\r\nK\x94rte\r\n\x1A", "Alma\nKörte\n"},
    {"heading",
     "\xAB" + std::string(35, ' ') +
         "Fejl\x82"
         "c\xAC\r\n\x1A",
     "# Fejléc\n"},
    {"emphasis", "a \xADkiemelt\xAC sz\x94veg\r\n\x1A", "a *kiemelt* szöveg\n"},
    {"the second place of o with double acute", "\x8B\x93\r\n\x1A", "\\x8Bő\n"},
    {"control bytes and a stray colour byte", "\x01\x09\xAC\r\n\x1A", "\\x01\\x09\\xAC\n"},
    {"star and backslash", "*\\\r\n\x1A", "\\*\\\\\n"},
    {"a line that would be markup", "# x\r\n@page\r\n% y\r\n\x1A", "\\x23 x\n\\x40page\n\\x25 y\n"},
    {"portrait line", "    \xFDLOGO.CEL\r\n\x1A", "@portrait LOGO 4\n"},
    {"portrait at the end, no end mark", "a\r\n\xFDLOGO.CEL", "a\n@portrait LOGO 0\n@noend\n"},
    {"lone CR and LF", "a\rb\nc\r\n\x1A", "a\\x0Db\\x0Ac\n"},
    {"empty text", "\x1A", ""},
};

TEST(KeptArticle, WritesWhatTheBytesMeanAndReadsThemBack) {
  for (const Case& c : kCases) {
    EXPECT_EQ(kit::kept_article_text(c.bytes), c.text) << c.what;
    EXPECT_EQ(kit::kept_article_bytes(c.text, "t.txt"), c.bytes) << c.what;
  }
}

TEST(KeptArticle, EmphasisAcrossAPageBreakIsOpenedAgain) {
  std::string bytes;
  for (int i = 0; i < 19; ++i) bytes += "x\r\n";
  bytes += "\xADtwo pages\r\n\xADstill\xAC\r\n\x1A";
  const std::string text = kit::kept_article_text(bytes);
  EXPECT_NE(text.find("*two pages\n@page\n*still*\n"), std::string::npos) << text;
  EXPECT_EQ(kit::kept_article_bytes(text, "t.txt"), bytes);
}

// Any bytes at all come back: the kept source is a lossless form.
TEST(KeptArticle, AnyBytesComeBackExactly) {
  // The fixed seed gives the same texts on each run, so the round number is enough to find a
  // failing one again.
  std::mt19937 rng(64);
  // About two bytes in three come from this set of format bytes and markup characters, which makes
  // their rare combinations likely. Its length of 24 is given by hand and must follow a change to
  // the set.
  const std::string alphabet =
      std::string("\r\n\x1A\xAB\xAC\xAD\xFD*\\#@% .ABCabc\x8B\x93\x01\xFF", 24);
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    const int n = int(rng() % 200);
    for (int i = 0; i < n; ++i)
      bytes += rng() % 3 ? alphabet[rng() % alphabet.size()] : char(rng() % 256);
    // Half the texts get a regular ending; the others mostly lack one and so need the source to
    // record that.
    if (rng() % 2) bytes += "\r\n\x1A";
    const std::string text = kit::kept_article_text(bytes);
    ASSERT_EQ(kit::kept_article_bytes(text, "t.txt"), bytes) << "round " << round;
  }
}

TEST(KeptContents, LinesComeBackAndAWrongWidthIsRefused) {
  // 1 + 6 + 24 = 31 characters, the one width accepted. In a contents source the heading byte
  // stays an escape, where an article would get a # line.
  const std::string line = "\xAB Rovat" + std::string(24, ' ');
  const std::string bytes = line + "\r\n" + std::string(31, ' ') + "\r\n";
  const std::string text = kit::kept_contents_text(bytes);
  EXPECT_EQ(text.substr(0, 4), "\\xAB");
  EXPECT_EQ(kit::kept_contents_bytes(text, "c.txt"), bytes);
  try {
    kit::kept_contents_bytes("too short\n", "c.txt");
    ADD_FAILURE() << "a short line was taken";
  } catch (const kit::KitError& e) {
    EXPECT_NE(std::string(e.what()).find("c.txt:1:1"), std::string::npos) << e.what();
  }
}

// The four cases are no name, too many arguments, a name that is too long, and text after the end
// directive. The check asks for the file name and leaves the line and column open.
TEST(KeptArticle, BrokenDirectivesAreRefusedWithTheirPlace) {
  for (const char* bad :
       {"@portrait\n", "@portrait A B C\n", "@portrait TOOLONGNAME 1\n", "@noend\nmore text\n"}) {
    try {
      kit::kept_article_bytes(bad, "a.txt");
      ADD_FAILURE() << bad << " was taken";
    } catch (const kit::KitError& e) {
      EXPECT_NE(std::string(e.what()).find("a.txt:"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
