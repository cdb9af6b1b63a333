// SPDX-License-Identifier: MIT
// The contents text laid out from the outline: 31-character lines in
// columns of 20, two columns a page, each section opened by a separator, its
// heading and a separator; rows 0 and 19 of every column stay blank; an even
// number of columns; an optional hidden last page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

inline constexpr int kContentsWidth = 31;
inline constexpr int kColumnLines = 20;
inline constexpr int kMaxColumns = 98;  // even, and at most 99

enum class EntryType : uint8_t { Article = 1, Picture = 2 };

struct OutlineItem {
  enum class Type { Section, Entry, Column, Hidden } type = Type::Entry;
  EntryType entry = EntryType::Article;
  std::u32string title;   // section heading or entry title
  std::u32string author;  // articles only
  std::string source;     // what the entry opens, as the outline names it
  int line = 0;           // outline line, for messages
  int at = -1;            // "line=N": the contents line of a kept contents, else -1
  bool verbatim = false;  // articles: the source is kept as laid out (tools/kit/kept_text.h)
};

struct Outline {
  std::string file;
  std::string cover;  // portrait drawn at the top of the first page, or empty
  std::vector<OutlineItem> items;
};

struct ContentsLayout {
  std::string text;            // lines of 31 bytes and CR LF (no closing NUL)
  std::vector<uint8_t> kinds;  // EntryKindTable: one per line
  // Contents line and outline item of every entry, in line order.
  struct Placed {
    int line;
    const OutlineItem* item;
  };
  std::vector<Placed> entries;
  int columns = 0;
  bool hidden_page = false;
};

// One entry line: the title, then "/" and the author flush right (articles),
// or "[pic]" flush right (pictures). Refused with the outline's place when it
// does not fit in 31 characters.
std::string entry_line(const OutlineItem& item, const std::string& file);
// A section's heading line: ABh, then the heading centred in 30 columns.
std::string heading_line(const OutlineItem& item, const std::string& file);

ContentsLayout layout_contents(const Outline& outline);

}  // namespace kit
