// SPDX-License-Identifier: MIT
#include "tools/kit/article.h"

#include <algorithm>
#include <cctype>

#include "tools/kit/kit_error.h"
#include "tools/kit/utf8_text.h"

namespace kit {

namespace {

using article_byte::kEmphasis;
using article_byte::kHeading;
using article_byte::kNormal;
using article_byte::kPortrait;

// Converts marked-up UTF-8 source into the reader's paged byte format. convert_article walks the
// decoded lines once: ordinary text is collected as Words by tokenise until something ends the
// paragraph, then flow_paragraph breaks it into lines for the Writer, which takes headings,
// portraits and kept lines directly. Page positions follow from the number of lines already
// written, so a pending paragraph has to be flushed before anything else is added. The emphasis
// flag runs beside this flow, so that a line opening a new page can restate the colour.
struct Word {
  // Font bytes with colour bytes mixed in, so it can be longer than `length`: *ab* gives four
  // bytes and a length of 2.
  std::string bytes;
  int length = 0;  // visible columns
  int line = 0, column = 0;
};

// Builds the output lines and keeps the page rule in view.
struct Writer {
  std::vector<std::string> lines;
  bool emphasis_open = false;  // colour state at the end of the last line

  void add(std::string line, bool emphasis_at_start) {
    // Every page starts in the text colour: carry an open emphasis over.
    if (emphasis_at_start && lines.size() % kLinesPerPage == 0 && !lines.empty())
      line.insert(0, 1, kEmphasis);
    lines.push_back(std::move(line));
  }
  // Ranges from 1 to 20 and is 20 at a page start: after 47 lines, 47 % 20 = 7 and 13 are left.
  int lines_left_on_page() const { return kLinesPerPage - int(lines.size() % kLinesPerPage); }
  void to_next_page() {
    if (lines.size() % kLinesPerPage == 0) return;
    while (lines.size() % kLinesPerPage != 0) lines.emplace_back();
  }
};

// The count of leading blanks comes back in `skipped`; it equals s.size() for an empty line or one
// of blanks only.
std::string trim_left(const std::u32string& s, size_t& skipped) {
  skipped = 0;
  while (skipped < s.size() && s[skipped] == U' ') ++skipped;
  return {};
}

bool starts_with(const std::u32string& s, const char32_t* prefix) {
  return s.rfind(prefix, 0) == 0;
}

std::vector<std::string> split_ascii(const std::u32string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char32_t c : s) {
    if (c == U' ' || c == U'\t') {
      if (!cur.empty()) out.push_back(cur), cur.clear();
    } else {
      cur += c < 0x80 ? char(c) : '?';
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Splits inline text into words, turning *...* into the emphasis bytes and
// keeping the colour state across lines of one paragraph.
void tokenise(const SourceLine& src, size_t from, const std::string& file, bool& emphasis,
              std::vector<Word>& words) {
  Word cur;
  auto flush = [&] {
    if (!cur.bytes.empty()) words.push_back(cur);
    cur = Word{};
  };
  for (size_t i = from; i < src.text.size(); ++i) {
    const char32_t c = src.text[i];
    const int column = int(i) + 1;
    if (cur.bytes.empty()) cur.line = src.number, cur.column = column;
    if (c == U' ' || c == U'\t') {
      flush();
      continue;
    }
    if (c == U'\\' && i + 1 < src.text.size() &&
        (src.text[i + 1] == U'*' || src.text[i + 1] == U'\\')) {
      cur.bytes += char(src.text[++i]);
      ++cur.length;
      continue;
    }
    if (c == U'*') {
      emphasis = !emphasis;
      // Leaves `length` alone, because colour bytes take no column and justify_line counts visible
      // ones.
      cur.bytes += emphasis ? kEmphasis : kNormal;
      continue;
    }
    const std::string b = to_font_bytes(c, file, src.number, column);
    cur.bytes += b;
    // Counts bytes, not source characters, so a character written as three bytes takes three
    // columns.
    cur.length += int(b.size());
  }
  flush();
}

// Text kept as typed: markup for emphasis still works, nothing is reflowed.
std::string verbatim_line(const SourceLine& src, const std::string& file, bool& emphasis,
                          int& length) {
  std::string out;
  length = 0;
  for (size_t i = 0; i < src.text.size(); ++i) {
    const char32_t c = src.text[i];
    if (c == U'\\' && i + 1 < src.text.size() &&
        (src.text[i + 1] == U'*' || src.text[i + 1] == U'\\')) {
      out += char(src.text[++i]);
      ++length;
    } else if (c == U'*') {
      emphasis = !emphasis;
      out += emphasis ? kEmphasis : kNormal;
    } else if (c == U'\t') {
      fail(where(file, src.number, int(i) + 1) + ": a tab in a kept block; use blanks");
    } else {
      const std::string b = to_font_bytes(c, file, src.number, int(i) + 1);
      out += b;
      length += int(b.size());
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back(), --length;
  return out;
}

// Fills lines greedily, taking words while they fit. The indent narrows the first line only: an
// indent of 4 leaves it 72 columns, later lines have 76.
void flow_paragraph(const std::vector<Word>& words, int indent, bool emphasis_at_start,
                    const std::string& file, Writer& w) {
  size_t i = 0;
  bool first = true;
  bool emphasis = emphasis_at_start;
  auto track = [&](const std::string& bytes) {
    for (char b : bytes) {
      if (b == kEmphasis) emphasis = true;
      if (b == kNormal) emphasis = false;
    }
  };
  while (i < words.size()) {
    const int room = kArticleColumns - (first ? indent : 0);
    // Without this check an oversized word would never be taken by the inner loop and `i` would
    // stop advancing.
    if (words[i].length > room)
      fail(where(file, words[i].line, words[i].column) + ": a word of " +
           std::to_string(words[i].length) + " characters does not fit in a line of " +
           std::to_string(room));
    std::vector<std::string> line_words;
    std::vector<int> lengths;
    int used = 0;
    while (i < words.size()) {
      // Counts one blank before each word but the line's first: with 70 columns used, a word of 5
      // needs 70 + 1 + 5 = 76 and still fits.
      const int need = used + (line_words.empty() ? 0 : 1) + words[i].length;
      if (need > room) break;
      used = need;
      line_words.push_back(words[i].bytes);
      lengths.push_back(words[i].length);
      ++i;
    }
    // The paragraph's last line stays ragged with single blanks; justifying two leftover words
    // would push them to opposite margins.
    const bool last = i == words.size();
    std::string text;
    if (last) {
      for (size_t k = 0; k < line_words.size(); ++k) text += (k ? " " : "") + line_words[k];
    } else {
      text = justify_line(line_words, lengths, room);
    }
    // Taken before track() runs over this line's words, which moves `emphasis` on to the state the
    // next line starts with.
    const bool at_start = emphasis;
    for (const auto& lw : line_words) track(lw);
    w.add(std::string(size_t(first ? indent : 0), ' ') + text, at_start);
    first = false;
  }
}

}  // namespace

int portrait_lines(int height) {
  // Rounds up to whole 15-pixel lines: 30 pixels give 44 / 15 = 2, 31 give 45 / 15 = 3. A height
  // of 0 still takes the reference line.
  return std::max(1, (height + kLinePixels - 1) / kLinePixels);
}

std::string justify_line(const std::vector<std::string>& words, const std::vector<int>& lengths,
                         int width) {
  if (words.empty()) return {};
  int letters = 0;
  for (int l : lengths) letters += l;
  const int gaps = int(words.size()) - 1;
  std::string out = words[0];
  // A single word cannot be stretched, and going on would divide by zero.
  if (gaps == 0) return out;
  const int blanks = std::max(gaps, width - letters);
  // Word lengths 3, 4, 5 and 2 in a width of 21 leave 7 blanks for 3 gaps: base 2, extra 1, so the
  // gaps become 2, 2 and 3.
  const int base = blanks / gaps, extra = blanks % gaps;
  for (int g = 0; g < gaps; ++g) {
    // Gap g gets one more blank when the running share of the remainder steps up.
    const int more = ((g + 1) * extra) / gaps - (g * extra) / gaps;
    out.append(size_t(base + more), ' ');
    out += words[size_t(g) + 1];
  }
  return out;
}

std::string convert_article(const std::string& utf8, const std::string& file,
                            const PortraitLookup& portraits) {
  const std::vector<SourceLine> lines = decode_utf8_lines(utf8, file);
  Writer w;
  std::vector<Word> paragraph;
  int indent = 0;
  bool paragraph_emphasis = false;  // colour at the paragraph's start
  bool emphasis = false;            // colour after the last word read
  bool verbatim = false;
  int verbatim_start = 0;

  // Called before each construct that ends a paragraph, so that its text comes out ahead of what
  // follows. With no words pending it only resets the indent.
  auto end_paragraph = [&] {
    if (!paragraph.empty()) flow_paragraph(paragraph, indent, paragraph_emphasis, file, w);
    paragraph.clear();
    indent = 0;
  };

  for (const SourceLine& src : lines) {
    const std::u32string& t = src.text;
    // Tested first, so that a block can be closed; inside it the other line-start markup is plain
    // text.
    if (starts_with(t, U"```")) {
      end_paragraph();
      verbatim = !verbatim;
      verbatim_start = src.number;
      continue;
    }
    if (verbatim) {
      int length = 0;
      const bool at_start = emphasis;
      std::string line = verbatim_line(src, file, emphasis, length);
      if (length > kScreenColumns)
        fail(where(file, src.number, kScreenColumns + 1) + ": a kept line of " +
             std::to_string(length) + " characters is wider than the screen's " +
             std::to_string(kScreenColumns));
      w.add(std::move(line), at_start);
      continue;
    }
    // Skipped without ending the paragraph, so the text on both sides of a comment flows together.
    if (starts_with(t, U"%")) continue;
    size_t lead = 0;
    trim_left(t, lead);
    if (lead == t.size()) {  // blank line
      end_paragraph();
      w.add({}, emphasis);
      continue;
    }
    if (starts_with(t, U"# ")) {
      end_paragraph();
      std::vector<Word> words;
      bool heading_emphasis = false;
      tokenise(src, 2, file, heading_emphasis, words);
      std::string text;
      int length = 0;
      for (const Word& word : words) {
        text += (text.empty() ? "" : " ") + word.bytes;
        length += (length ? 1 : 0) + word.length;
      }
      if (length > kArticleColumns)
        fail(where(file, src.number, 3) + ": a heading of " + std::to_string(length) +
             " characters is wider than " + std::to_string(kArticleColumns));
      // A heading never sits alone at the foot of a page.
      if (w.lines_left_on_page() < 2) w.to_next_page();
      // An odd leftover goes to the right: 11 characters leave 65, so 32 blanks stand before the
      // text.
      const int pad = (kArticleColumns - length) / 2;
      w.add(std::string(1, kHeading) + std::string(size_t(pad), ' ') + text + kNormal, false);
      // Matches the kNormal that closes the heading; emphasis open before it does not resume
      // afterwards.
      emphasis = false;
      continue;
    }
    // Directives are the known words alone; any other line starting with @ is text.
    const std::vector<std::string> args =
        starts_with(t, U"@") ? split_ascii(t) : std::vector<std::string>{};
    if (!args.empty() && (args[0] == "@page" || args[0] == "@portrait")) {
      end_paragraph();
      if (args[0] == "@page") {
        // Adds nothing when the page is still untouched, so a repeated @page makes no empty page.
        w.to_next_page();
        continue;
      }
      if (args.size() != 3)
        fail(where(file, src.number, 1) + ": @portrait needs a name and a column");
      std::string name = args[1];
      for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
      // Stays -1 when the text is no number, which the range test below turns into the error.
      int column = -1;
      try {
        column = std::stoi(args[2]);
      } catch (...) {
      }
      const auto size = portraits(name);
      if (!size) fail(where(file, src.number, 11) + ": the issue has no portrait \"" + name + "\"");
      // A column is 8 pixels wide, counted from a left edge of 10: at column 50 the portrait
      // starts at 410 and may be 230 wide.
      if (column < 0 || kArticleLeftX + column * 8 + size->width > 640)
        fail(where(file, src.number, 1) + ": portrait " + name + " (" +
             std::to_string(size->width) + " pixels wide) does not fit at column " + args[2]);
      const int need = portrait_lines(size->height);
      // A portrait moves to a new page as a whole unless it is taller than 20 lines: 100 pixels
      // need 7 lines and move if only 5 are left.
      if (need > w.lines_left_on_page() && need <= kLinesPerPage) w.to_next_page();
      w.add(std::string(size_t(column), ' ') + kPortrait + name + ".CEL", false);
      for (int k = 1; k < need; ++k) w.add({}, false);
      continue;
    }
    if (paragraph.empty()) {
      // Only the paragraph's first source line sets the indent; the leading blanks of later ones
      // are skipped through `lead`.
      indent = int(lead);
      paragraph_emphasis = emphasis;
    }
    tokenise(src, lead, file, emphasis, paragraph);
  }
  if (verbatim) fail(where(file, verbatim_start, 1) + ": a kept block (```) is never closed");
  // The last paragraph has no following line to flush it.
  end_paragraph();
  while (!w.lines.empty() && w.lines.back().empty()) w.lines.pop_back();

  std::string out;
  for (const std::string& line : w.lines) out += line + "\r\n";
  out += char(0x1A);
  if (out.size() > 65535)
    fail(file + ": the article is " + std::to_string(out.size()) +
         " bytes; the reader holds at most 65,535");
  if (w.lines.size() >= 100 * kLinesPerPage)
    fail(file + ": the article has " + std::to_string(w.lines.size()) +
         " lines; the reader pages at most 99 groups of 20");
  return out;
}

// Names come out in source order, repeats included. The column is not looked at, so a bad one does
// not fail here.
std::vector<std::string> article_portraits(const std::string& utf8, const std::string& file) {
  std::vector<std::string> names;
  for (const SourceLine& src : decode_utf8_lines(utf8, file)) {
    if (!starts_with(src.text, U"@portrait")) continue;
    const auto args = split_ascii(src.text);
    if (args.size() < 2) continue;
    std::string name = args[1];
    for (char& ch : name) ch = char(std::toupper(uint8_t(ch)));
    names.push_back(name);
  }
  return names;
}

}  // namespace kit
