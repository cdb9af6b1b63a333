// SPDX-License-Identifier: MIT
#include "tools/kit/contents.h"

#include "tools/kit/kit_error.h"
#include "tools/kit/utf8_text.h"

namespace kit {

namespace {

// Lays an outline out as fixed-width contents text. layout_contents goes through the items once
// and writes into the last column at `row`, where a value of kColumnLines means that the next line
// needs a new column. Columns start out full of blank lines, so rows that are not written are
// already valid. A second pass flattens them into text, kinds and entries that share one line
// numbering. Lines and entries hold pointers into the outline, which therefore has to outlive the
// result.
struct Line {
  std::string bytes;
  // Stays 0 on lines that are not entries.
  uint8_t kind = 0;
  const OutlineItem* item = nullptr;
};
using Column = std::vector<Line>;  // rows 0 to 19

std::string font_text(const std::u32string& text, const std::string& file, int line) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) out += to_font_bytes(text[i], file, line, int(i) + 1);
  return out;
}

std::string blank_line() {
  return std::string(kContentsWidth, ' ');
}

std::string too_long(const std::string& file, int line, size_t have, int room) {
  return where(file, line, 1) + ": a contents line needs " + std::to_string(have) +
         " characters; it has room for " + std::to_string(room);
}

}  // namespace

std::string entry_line(const OutlineItem& item, const std::string& file) {
  const std::string title = font_text(item.title, file, item.line);
  std::string tail = "[pic]";
  if (item.entry != EntryType::Picture) {
    tail = "/";
    tail.append(font_text(item.author, file, item.line));
  }
  // The 1 is the blank that must part the two: a title of 20 and a tail of 10 just fill the 31.
  const size_t need = title.size() + 1 + tail.size();
  if (need > size_t(kContentsWidth)) kit::fail(too_long(file, item.line, need, kContentsWidth));
  return title + std::string(size_t(kContentsWidth) - title.size() - tail.size(), ' ') + tail;
}

std::string heading_line(const OutlineItem& item, const std::string& file) {
  const std::string text = font_text(item.title, file, item.line);
  const int room = kContentsWidth - 1;
  if (text.size() > size_t(room)) kit::fail(too_long(file, item.line, text.size(), room));
  // Text of 11 in 30 columns gets 19 / 2 = 9 blanks before it and 10 after.
  const size_t left = (size_t(room) - text.size()) / 2;
  std::string line(1, char(0xAB));
  line.append(left, ' ');
  line.append(text);
  line.append(size_t(kContentsWidth) - line.size(), ' ');
  return line;
}

ContentsLayout layout_contents(const Outline& outline) {
  std::vector<Column> columns;
  int row = kColumnLines;  // no open column yet
  auto open_column = [&] {
    columns.emplace_back(size_t(kColumnLines), Line{blank_line()});
    row = 1;
  };
  auto put = [&](Line l) { columns.back()[size_t(row++)] = std::move(l); };
  constexpr int kLastRow = kColumnLines - 2;  // row 18: the lowest one that holds text

  if (!outline.cover.empty()) {
    open_column();
    std::string ref(1, char(0xFD));
    ref.append(outline.cover);
    ref.append(".CEL");
    ref.append(size_t(kContentsWidth) - ref.size(), ' ');
    columns.back()[0] = Line{ref};
    row = kColumnLines;  // the cover fills its column
  }

  const std::string separator(kContentsWidth, '-');
  size_t hidden_from = 0;  // first column of the hidden page
  bool hidden = false;
  for (const OutlineItem& item : outline.items) {
    switch (item.type) {
      case OutlineItem::Type::Column:
        // Marks the column as full, so the next item opens one; doing it twice adds no empty
        // column.
        if (row > 1) row = kColumnLines;
        break;
      case OutlineItem::Type::Hidden:
        if (hidden) kit::fail(where(outline.file, item.line, 1) + ": only one hidden page");
        hidden = true;
        row = kColumnLines;
        // Pages are pairs of columns, so an odd count is filled up first and the hidden page
        // starts on its own. `row` is set again because open_column resets it.
        if (columns.size() % 2) open_column(), row = kColumnLines;
        hidden_from = columns.size();
        break;
      case OutlineItem::Type::Section: {
        // The three heading lines and one entry stay together, one blank row
        // apart from the section before.
        const int gap = row > 1 && row <= kLastRow ? 1 : 0;
        // From row 14 with a gap, 14 + 1 + 3 = 18 leaves the entry row 18; from row 15 a new
        // column is opened.
        if (row + gap + 3 > kLastRow)
          open_column();
        else
          row += gap;
        put({separator});
        put({heading_line(item, outline.file)});
        put({separator});
        break;
      }
      case OutlineItem::Type::Entry:
        if (row > kLastRow) open_column();
        put({entry_line(item, outline.file), uint8_t(item.entry), &item});
        break;
    }
  }
  // Runs before the hidden page is counted, so one used column there is made up to two.
  if (columns.size() % 2) columns.emplace_back(size_t(kColumnLines), Line{blank_line()});
  if (hidden) {
    const size_t hidden_columns = columns.size() - hidden_from;
    if (hidden_columns != 2)
      kit::fail(outline.file + ": the hidden page holds " + std::to_string(hidden_columns) +
                " columns; it must fill exactly one page (two columns of 18 rows)");
    if (hidden_from < 2)
      kit::fail(outline.file + ": a hidden page needs at least one page before it");
  }
  if (columns.empty()) kit::fail(outline.file + ": the contents are empty");
  if (columns.size() > size_t(kMaxColumns))
    kit::fail(outline.file + ": the contents need " + std::to_string(columns.size()) +
              " columns; the reader shows at most " + std::to_string(kMaxColumns));

  ContentsLayout out;
  out.columns = int(columns.size());
  out.hidden_page = hidden;
  int number = 0;
  for (const Column& c : columns) {
    for (const Line& l : c) {
      out.text.append(l.bytes);
      out.text.append("\r\n");
      out.kinds.push_back(l.kind);
      if (l.item) out.entries.push_back({number, l.item});
      ++number;
    }
  }
  return out;
}

}  // namespace kit
