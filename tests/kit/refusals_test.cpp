// SPDX-License-Identifier: MIT
// The kit's refusals name the file, the line and the column (or the field and
// its value) and never stop at a NUL; only shortest-form UTF-8 is taken; a
// folder is no article; an output that cannot be written leaves no file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/pc_services/temp_dir.h"
#include "tools/kit/article.h"
#include "tools/kit/glyph_font.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/outline.h"
#include "tools/kit/utf8_text.h"

namespace {

// Runs f and hands back its refusal as text, so that one comparison covers both outcomes:
// "(accepted)" matches none of the expected messages. Another kind of exception passes through and
// fails the test.
std::string refusal(const std::function<void()>& f) {
  try {
    f();
  } catch (const kit::KitError& e) {
    return e.what();
  }
  return "(accepted)";
}

TEST(kit_refusals, MessagesNameTheirPlace) {
  testing_support::TempDir dir;
  dir.write("bad.hex",
            "0041:00000000000000000000000000000000\n0042:0000000000000000000000000000000g\n");
  std::filesystem::create_directory(dir.file("article.txt"));
  // Knows no portraits; the articles below are refused for their characters, so none is needed.
  const kit::PortraitLookup none = [](const std::string&) { return std::nullopt; };
  // Columns count from 1: in section "x the keyword, blank, quote and x take 10 places, so the bad
  // byte is at 11. The text with the NUL is built with its length of 5, as a plain literal would
  // end at the NUL and be accepted as "ab". The lambdas hold dir by reference and must run while
  // it exists.
  struct Case {
    const char* name;
    std::function<void()> run;
    std::string message;  // what the message starts with
  } cases[] = {
      {"a bad byte on outline line 3",
       [] {
         kit::parse_outline("mp64kit-outline 1\nsection \"A\"\nsection \"x\xFFy\"\n", "o.txt");
       },
       "o.txt:3:11: not UTF-8"},
      {"an overlong slash", [&] { kit::convert_article("a\xC0\xAF", "a.txt", none); },
       "a.txt:1:2: not UTF-8 (an overlong"},
      {"a surrogate", [&] { kit::convert_article("\xED\xA0\x80", "a.txt", none); },
       "a.txt:1:1: not UTF-8"},
      {"a NUL in an article",
       [&] { kit::convert_article(std::string("ab\0cd", 5), "a.txt", none); },
       "a.txt:1:3: (U+0000) has no place in the issue's font"},
      {"a bad digit in a .hex font", [&] { kit::read_unifont_hex(dir.file("bad.hex")); },
       dir.file("bad.hex") + ":2: glyph row 16 \"0g\" is not a hexadecimal number"},
      {"seed=x",
       [] { kit::parse_number("x", 10, 0xFFFFFFFFu, "o.txt:4:1", "generator option seed="); },
       "o.txt:4:1: generator option seed= \"x\" is not a number from 0 to 4294967295"},
      {"a folder as an article", [&] { kit::read_file(dir.file("article.txt")); },
       dir.file("article.txt") + ": not a regular file"},
  };
  for (const Case& c : cases) {
    const std::string said = refusal(c.run);
    EXPECT_EQ(said.rfind(c.message, 0), 0u) << c.name << ": " << said;
  }
}

TEST(kit_refusals, OutputThatCannotBeWrittenLeavesNothing) {
  testing_support::TempDir dir;
  dir.write("kept.txt", "the user's file");
  // The folder "none" does not exist, and the write must not create it: the count at the end would
  // then be 2.
  EXPECT_NE(refusal([&] { kit::write_file(dir.file("none/x.pcx"), "data"); }).find("cannot write"),
            std::string::npos);
  // On Linux this device opens normally and fails each write with a full disk, so it reaches the
  // failure after opening, which the missing folder does not.
  EXPECT_NE(refusal([&] { kit::write_file("/dev/full", "data"); }).find("/dev/full"),
            std::string::npos);
  // An existing file is replaced as a whole, with nothing left of its longer old text.
  kit::write_file(dir.file("kept.txt"), "new");
  EXPECT_EQ(dir.read("kept.txt"), "new");
  size_t entries = 0;
  // Counts what is left in the folder. A temporary file from the failed or the successful write
  // would raise it above the one kept file.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += bool(e.exists());
  EXPECT_EQ(entries, 1u) << "no temporary stays";
}

}  // namespace
