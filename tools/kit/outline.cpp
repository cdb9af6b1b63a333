// SPDX-License-Identifier: MIT
#include "tools/kit/outline.h"

#include <cctype>

#include "tools/kit/kit_error.h"
#include "tools/kit/utf8_text.h"

namespace kit {

// Turns the outline text into an IssueOutline, one line at a time. split_words cuts a line into
// words; parse_outline takes trailing options off the end, checks the word count and stores the
// rest under its keyword. Sources are only recorded here, not opened, mostly with their line
// number for later messages. Sections, entries, column and hidden go into one list in file order,
// because the last two act on what follows them. Checks that need the whole outline wait until the
// loop is done.
std::vector<std::string> split_words(const std::string& line, const std::string& file, int number) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::string w;
    bool quoted = false;
    const size_t start = i;
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      // Works inside and outside quotes, so "@kind text=\"HI\"" becomes the single word @kind
      // text="HI". Other backslashes are kept.
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
        w += '"';
        i += 2;
        continue;
      }
      // Quotes only switch blank handling and are dropped: a"b c"d is the one word ab cd, and ""
      // gives an empty word.
      if (line[i] == '"')
        quoted = !quoted;
      else
        w += line[i];
      ++i;
    }
    if (quoted) fail(where(file, number, int(start) + 1) + ": a quote is never closed");
    words.push_back(w);
  }
  return words;
}

IssueOutline parse_outline(const std::string& utf8, const std::string& file) {
  IssueOutline o;
  o.contents.file = file;
  bool header = false;
  int number = 0;
  std::string raw;
  size_t pos = 0;
  // The <= allows one last, empty line after a final newline, which is then skipped. When no
  // newline is left, `end` is the size and pos moves past it, ending the loop.
  while (pos <= utf8.size()) {
    const size_t end = std::min(utf8.find('\n', pos), utf8.size());
    raw = utf8.substr(pos, end - pos);
    pos = end + 1;
    ++number;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // The whole line first, so that a bad byte is placed at its own line and column.
    decode_utf8_lines(raw, file, number);
    std::vector<std::string> w = split_words(raw, file, number);
    // An empty quoted first word is no problem here: w[0][0] is then the terminating NUL, and the
    // word is refused further down.
    if (w.empty() || w[0][0] == '%' || w[0][0] == '#') continue;
    // Trailing "line=N" and "verbatim" belong to sections and entries.
    int at = -1;
    bool verbatim = false;
    // Taken from the back in either order, and before the word counts are checked: article "T" "A"
    // F.txt line=12 verbatim leaves four words, with at = 12. The keyword itself is never removed.
    while (w.size() > 1 && (w.back().rfind("line=", 0) == 0 || w.back() == "verbatim")) {
      if (w.back() == "verbatim") {
        verbatim = true;
      } else {
        const std::string n = w.back().substr(5);
        // Four digits at most keep std::stoi in range. Zero is accepted and counts as given, since
        // only -1 means absent.
        if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos)
          fail(where(file, number, 1) + ": line=N needs a contents line number");
        at = std::stoi(n);
      }
      w.pop_back();
    }
    if ((at >= 0 || verbatim) && w[0] != "article" && w[0] != "picture" && w[0] != "section")
      fail(where(file, number, 1) + ": line=N and verbatim belong to sections and entries");
    if (verbatim && w[0] != "article")
      fail(where(file, number, 1) + ": only an article is kept verbatim");
    // The count includes the keyword, so need(2, ...) asks for one argument.
    auto need = [&](size_t n, const char* usage) {
      if (w.size() != n) fail(where(file, number, 1) + ": usage: " + usage);
    };
    // The raw line was already decoded with its real number, so a bad byte is reported there and
    // not from this call, which passes no number.
    auto text = [&](const std::string& s) {
      std::u32string out;
      for (const SourceLine& l : decode_utf8_lines(s, file)) out += l.text;
      return out;
    };
    const std::string& k = w[0];
    if (!header) {
      if (k != "mp64kit-outline" || w.size() != 2 || w[1] != "1")
        fail(where(file, number, 1) + ": the first line must be \"mp64kit-outline 1\"");
      header = true;
      continue;
    }
    if (k == "font") {
      if (w.size() < 2)
        fail(where(file, number, 1) + ": usage: font FILE... (PSF or .hex, first wins)");
      // Replaces the list, so a second font line overrides the first instead of adding to it.
      o.fonts.assign(w.begin() + 1, w.end());
    } else if (k == "title1")
      need(2, "title1 SOURCE"), o.title1 = w[1];
    else if (k == "title2")
      need(2, "title2 SOURCE"), o.title2 = w[1];
    else if (k == "backdrop")
      need(2, "backdrop SOURCE"), o.backdrop = w[1];
    else if (k == "masthead") {
      need(4, "masthead \"NAME\" \"NUMBER\" \"TAGLINE\"");
      o.masthead.name = w[1];
      o.masthead.number = w[2];
      o.masthead.tagline = w[3];
      o.masthead.line = number;
    } else if (k == "signature") {
      need(2, "signature \"TEXT\"");
      o.masthead.signature = w[1];
      o.masthead.signature_line = number;
    } else if (k == "interface")
      need(2, "interface SOURCE"), o.interface = w[1];
    else if (k == "contents")
      need(2, "contents FILE"), o.kept_contents = w[1];
    else if (k == "table") {
      need(3, "table NAME FILE");
      // Column 7 in the messages is where NAME starts after "table " with a single blank.
      if (w[1].find_first_not_of(
              "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") !=
          std::string::npos)
        fail(where(file, number, 7) + ": a table name is letters, digits and _");
      for (const NamedSource& t : o.tables)
        if (t.name == w[1]) fail(where(file, number, 7) + ": table " + w[1] + " is given twice");
      o.tables.push_back({w[1], w[2], number});
    } else if (k == "module1" || k == "module2") {
      need(3, "moduleN \"Title\" SOURCE");
      (k == "module1" ? o.module1 : o.module2) = {w[1], w[2], number};
    } else if (k == "portrait") {
      need(3, "portrait NAME SOURCE");
      std::string name = w[1];
      // Upper-cased before the checks, so bob and BOB count as the same portrait and the second is
      // refused.
      for (char& c : name) c = char(std::toupper(uint8_t(c)));
      if (name.empty() || name.size() > 8 ||
          name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") != std::string::npos)
        fail(where(file, number, 10) + ": a portrait name is 1 to 8 letters, digits, _ or -");
      for (const NamedSource& p : o.portraits)
        if (p.name == name)
          fail(where(file, number, 10) + ": portrait " + name + " is given twice");
      o.portraits.push_back({name, w[2], number});
    } else if (k == "cover") {
      need(2, "cover NAME");
      o.contents.cover = w[1];
      // Folded the same way as portrait names, so that the two can be compared directly.
      for (char& c : o.contents.cover) c = char(std::toupper(uint8_t(c)));
    } else if (k == "section") {
      need(2, "section \"Heading\"");
      o.contents.items.push_back(
          {OutlineItem::Type::Section, EntryType::Article, text(w[1]), {}, {}, number, at});
    } else if (k == "article") {
      need(4, "article \"Title\" \"Author\" FILE");
      o.contents.items.push_back({OutlineItem::Type::Entry, EntryType::Article, text(w[1]),
                                  text(w[2]), w[3], number, at, verbatim});
    } else if (k == "picture") {
      need(3, "picture \"Title\" SOURCE");
      o.contents.items.push_back(
          {OutlineItem::Type::Entry, EntryType::Picture, text(w[1]), {}, w[2], number, at});
    } else if (k == "column") {
      // Column and Hidden items are markers; the entry type is just a filler for the field.
      o.contents.items.push_back(
          {OutlineItem::Type::Column, EntryType::Article, {}, {}, {}, number});
    } else if (k == "hidden") {
      o.contents.items.push_back(
          {OutlineItem::Type::Hidden, EntryType::Article, {}, {}, {}, number});
    } else {
      fail(where(file, number, 1) + ": unknown keyword \"" + k + "\"");
    }
  }
  if (!header) fail(file + ": empty; the first line must be \"mp64kit-outline 1\"");
  // Checked after the loop because the keywords may come in any order below the header.
  for (const auto* need : {&o.title1, &o.title2})
    if (need->empty()) fail(file + ": title1 and title2 are required");
  if (o.module1.source.empty() || o.module2.source.empty())
    fail(file + ": module1 and module2 are required");
  // Kept contents are already laid out, so an entry's place must come from the outline. Sections
  // may leave line=N out.
  if (!o.kept_contents.empty())
    for (const OutlineItem& item : o.contents.items)
      if (item.type == OutlineItem::Type::Entry && item.at < 0)
        fail(where(file, item.line, 1) +
             ": with kept contents every entry names its contents line (line=N)");
  return o;
}

}  // namespace kit
