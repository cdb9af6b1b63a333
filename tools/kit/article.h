// SPDX-License-Identifier: MIT
// Articles: UTF-8 text with light markup turned into the reader's article
// format (code page 437, CR LF lines justified to 76 columns, colour bytes,
// portrait references, the closing 1Ah).
//
// Markup, one rule per line start:
//   % ...              a comment (licence lines); not part of the text
//   # Heading          a heading line, centred, in the heading colour
//   @portrait NAME C   the portrait NAME at text column C, with the lines its
//                      height needs left blank below it
//   @page              the next line starts a new page
//   ```                starts or ends a block kept as typed (tables, code)
//   (blank line)       ends a paragraph and stays as a blank line
// Inside text, *words* are emphasised; \* and \\ are a plain * and \.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kit {

inline constexpr int kArticleColumns = 76;  // the width the texts are justified to
inline constexpr int kScreenColumns = 78;   // glyphs that fit from the left margin
inline constexpr int kLinesPerPage = 20;
inline constexpr int kLinePixels = 15;
inline constexpr int kArticleLeftX = 10;

// The bytes of the reader's article format that are not text.
namespace article_byte {
inline constexpr char kHeading = char(0xAB);   // heading colour from here
inline constexpr char kNormal = char(0xAC);    // back to the text colour
inline constexpr char kEmphasis = char(0xAD);  // emphasis colour from here
inline constexpr char kPortrait = char(0xFD);  // a portrait reference follows
}  // namespace article_byte

struct PortraitSize {
  int width = 0;
  int height = 0;
};
// Size of a portrait by its (upper-case) name, or nothing when the issue has none.
using PortraitLookup = std::function<std::optional<PortraitSize>(const std::string&)>;

// Lines a portrait of `height` pixels covers, its reference line included.
int portrait_lines(int height);

// Fully justifies one line of words to `width` columns: the blanks beyond one
// a gap are spread at even steps over the gaps, the last gap always taking
// one. Words are already font bytes; `lengths` are their visible widths
// (colour bytes take no room).
std::string justify_line(const std::vector<std::string>& words, const std::vector<int>& lengths,
                         int width);

// The whole conversion. `file` names the source in messages.
std::string convert_article(const std::string& utf8, const std::string& file,
                            const PortraitLookup& portraits);

// The portrait names an article source refers to (upper case), for the build's checks.
std::vector<std::string> article_portraits(const std::string& utf8, const std::string& file);

}  // namespace kit
