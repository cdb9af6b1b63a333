// SPDX-License-Identifier: MIT
#include "tools/pack/checks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>

namespace pack {

namespace {

// Checks the parts of an issue against the formats and limits of its reader, adding a Problem for
// each finding instead of stopping at the first. check_issue drives it: it gathers the CEL
// directory names first, because the contents and the articles look up their portrait references
// in that set, then goes through entries, fixed blocks and tables. contents_lines both splits and
// reports, so check_contents goes on only if the problem list did not grow. has_errors separates
// findings that are mere warnings. le16 does not test bounds: its callers compare the size
// beforehand.
uint16_t le16(const Bytes& b, std::size_t at) {
  return uint16_t(b[at] | (b[at + 1] << 8));
}

std::string plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// A 256-colour PCX file: header, RLE data, 0Ch and a 768-byte palette. When
// `full_screen_only` only 640 x 480 is accepted.
void check_pcx(const Payload& p, bool full_screen_only, std::vector<Problem>& problems) {
  const Bytes& b = p.bytes;
  // The size test must come first, as the others index into the bytes: 128 for the header, then
  // 769 for the palette and its marker.
  if (b.size() < 128 + 769 || b[0] != 0x0A || b[2] != 1 || b[3] != 8 || b[65] != 1) {
    problems.push_back(
        {p.file, "is not a 256-colour PCX picture (0Ah, RLE encoding, 8 bits, 1 plane)"});
    return;
  }
  // The header stores the first and last column, both inclusive: 0 and 639 make 640.
  const int width = le16(b, 8) - le16(b, 4) + 1;
  const int height = le16(b, 10) - le16(b, 6) + 1;
  const bool full = width == 640 && height == 480;
  if (!(full || (!full_screen_only && width == 320 && height == 200)))
    problems.push_back({p.file, "is " + std::to_string(width) + " x " + std::to_string(height) +
                                    (full_screen_only ? ", must be 640 x 480"
                                                      : ", must be 640 x 480 or 320 x 200")});
  else if (le16(b, 66) != width)
    problems.push_back(
        {p.file, "has " + std::to_string(le16(b, 66)) + " bytes per line, must equal its width"});
  // Tested apart from the dimensions, so one file can be told both faults.
  if (b[b.size() - 769] != 0x0C)
    problems.push_back({p.file, "has no 256-colour palette at its end (0Ch and 768 bytes)"});
}

void check_cel(const Payload& p, std::vector<Problem>& problems) {
  const Bytes& b = p.bytes;
  // The magic is little-endian: the file begins with the bytes 19h 91h.
  if (b.size() < kCelHeaderBytes || le16(b, 0) != 0x9119 || b[10] != 8 || b[11] != 0) {
    problems.push_back(
        {p.file, "is not an uncompressed 8-bit CEL image (magic 9119h, 800-byte header)"});
    return;
  }
  // Taken as size_t, so the pixel count is worked out in that type. Bytes after the last pixel are
  // accepted.
  const std::size_t w = le16(b, 2), h = le16(b, 4);
  if (w == 0 || h == 0 || w > 640 || h > 480)
    problems.push_back({p.file, "is " + std::to_string(w) + " x " + std::to_string(h) +
                                    ", must be 1 x 1 to 640 x 480"});
  else if (b.size() < kCelHeaderBytes + w * h)
    problems.push_back(
        {p.file, "holds fewer than its 800 header bytes and " + std::to_string(w * h) + " pixels"});
}

void check_module(const Payload& p, std::vector<Problem>& problems) {
  const Bytes& b = p.bytes;
  if (b.size() < 0x60 || std::memcmp(b.data() + 0x2C, "SCRM", 4) != 0)
    problems.push_back({p.file, "is not an S3M module (\"SCRM\" at offset 2Ch)"});
  // The reader's player keeps no module larger than its module area: it would
  // play as no music at all.
  if (b.size() > kMaxModuleBytes)
    problems.push_back({p.file, "is " + std::to_string(b.size()) +
                                    " bytes, the player's module area holds at most " +
                                    std::to_string(kMaxModuleBytes)});
}

// Portrait references (0xFD, base name, ".CEL"): the reader's rule. A name of
// 1 to 8 bytes up to the first "." and four bytes from the "." on inside the
// text. The reader looks up the name padded to 8 with its own ".CEL", whatever
// the text's four bytes are, so "ZSOFI.cel" finds "ZSOFI   .CEL". Names not in
// the directory are only told: the reader draws nothing for them.
void check_references(const Payload& p, std::size_t end, const std::set<std::string>& names,
                      std::vector<Problem>& problems) {
  const Bytes& b = p.bytes;
  for (std::size_t i = 0; i < end; ++i) {
    if (b[i] != 0xFD) continue;
    // Stops at the first ".", at the end of the text or after a ninth name byte, so a stray 0xFD
    // does not scan the whole text.
    std::size_t dot = i + 1;
    while (dot < end && dot - i - 1 <= 8 && b[dot] != '.') ++dot;
    const std::size_t n = dot - i - 1;
    // All four bytes from the "." on must lie before `end`, though their values are not compared.
    // In a text of 20 bytes, a 0xFD at 10 with "ZSOFI.CEL" after it has its dot at 16 and just
    // fits.
    if (dot >= end || b[dot] != '.' || n == 0 || n > 8 || dot + 4 > end) {
      // The scan goes on at the very next byte, so a proper reference inside the broken one is
      // still found.
      problems.push_back({p.file, "portrait reference at byte " + std::to_string(i) +
                                      " is not 1 to 8 name bytes followed by \".CEL\""});
      continue;
    }
    std::string key(b.begin() + long(i + 1), b.begin() + long(dot));
    // Padded to the 12-byte form that cel_directory_name returns, or the lookup in `names` would
    // miss.
    key.resize(8, ' ');
    key += ".CEL";
    if (!names.count(key))
      problems.push_back(
          {p.file,
           "portrait \"" + key + "\" (byte " + std::to_string(i) + ") is not in the CEL directory",
           true});
    // Lands on the last byte of the reference; the loop's own step then moves past it.
    i = dot + 3;
  }
}

void check_article(const Payload& p, const std::set<std::string>& cels,
                   std::vector<Problem>& problems) {
  const Bytes& b = p.bytes;
  // Nothing else is reported for an article over the limit.
  if (b.size() > kMaxArticleBytes) {
    problems.push_back(
        {p.file, "is " + std::to_string(b.size()) + " bytes, an article holds at most 65,535"});
    return;
  }
  const auto nul = std::find(b.begin(), b.end(), 0);
  if (nul != b.end())
    problems.push_back({p.file, "holds a NUL byte at " + std::to_string(nul - b.begin()) +
                                    " (it would end the text)"});
  // Counts CR alone, so CR LF is one break and a bare LF is none.
  const std::size_t breaks = std::size_t(std::count(b.begin(), b.end(), 0x0D));
  if (breaks > kMaxArticleLineBreaks)
    problems.push_back({p.file, "has " + std::to_string(breaks) +
                                    " line breaks, an article holds at most 1,999 (100 pages)"});
  // The reader draws up to 0x1A.
  const auto end_mark = std::find(b.begin(), b.end(), 0x1A);
  // Without a 0x1A, `end_mark` is the end of the bytes and the whole text is checked; references
  // after the mark are ignored.
  check_references(p, std::size_t(end_mark - b.begin()), cels, problems);
}

void check_contents(const Issue& issue, const std::set<std::string>& cels,
                    std::vector<Problem>& problems) {
  // contents_lines may return the lines it read before a fault, so the growth of the list, not an
  // empty result, tells that it failed.
  const std::size_t before = problems.size();
  const std::vector<std::string> lines = contents_lines(issue.contents, problems);
  if (problems.size() != before) return;
  const std::string& file = issue.contents.file;
  const std::size_t columns = lines.size() / kColumnLines;
  if (columns == 0 || columns % 2 != 0 || columns > kMaxColumns) {
    problems.push_back({file, "has " + plural(columns, "complete 20-line column") +
                                  ", must be an even number from 2 to 98"});
    return;
  }
  const std::size_t shown = columns * kColumnLines;
  // One flag for a page, which is two columns side by side.
  std::vector<bool> page_has_entry(columns / 2, false);
  for (const IssueEntry& e : issue.entries) {
    const std::string what = "entry " + std::to_string(e.line);
    // The order of these tests matters: the flag in the last branch is indexed by line, which is
    // in range only for a line below `shown`.
    if (e.line >= lines.size()) {
      problems.push_back({issue.manifest, what + " is past the contents' last line (" +
                                              plural(lines.size(), "line") + ")"});
    } else if (e.line >= shown) {
      problems.push_back(
          {issue.manifest, what + " lies after the last complete column and is never shown"});
    } else if (e.line % kColumnLines == 0 || e.line % kColumnLines == kColumnLines - 1) {
      problems.push_back(
          {issue.manifest, what + " is row 0 or 19 of its column, which are never entries"});
    } else {
      // Entry 45 is row 5 of its column and on page 45 / 40 = 1, the second one; entry 59 would be
      // row 19 and refused above.
      page_has_entry[e.line / (2 * kColumnLines)] = true;
    }
    // Apart from the chain above, so an entry can be told both that it is misplaced and that its
    // number is too high.
    if (e.line > kMaxEntryNumber)
      problems.push_back({issue.manifest, what + " is above 999: export names hold three digits"});
  }
  for (std::size_t page = 0; page < page_has_entry.size(); ++page)
    if (!page_has_entry[page])
      problems.push_back(
          {file, "page " + std::to_string(page + 1) + " (lines " + std::to_string(page * 40) +
                     " to " + std::to_string(page * 40 + 39) + ") has no entry to highlight"});
  Payload text = issue.contents;
  // Unlike an article, the contents are searched to their last byte, with no stop at 0x1A.
  check_references(text, text.bytes.size(), cels, problems);
}

}  // namespace

// Stops at the first bad line, since a wrong length shifts whatever follows, and returns the lines
// before it. Empty contents give no lines and no problem here; check_contents then refuses them
// for having no column.
std::vector<std::string> contents_lines(const Payload& contents, std::vector<Problem>& problems) {
  std::vector<std::string> lines;
  Bytes b = contents.bytes;
  // One closing NUL is allowed and dropped; a second one before it is reported below.
  if (!b.empty() && b.back() == 0) b.pop_back();
  const auto nul = std::find(b.begin(), b.end(), 0);
  if (nul != b.end()) {
    problems.push_back({contents.file, "holds a NUL byte at " + std::to_string(nul - b.begin()) +
                                           " before its end"});
    return lines;
  }
  constexpr std::size_t kStride = kContentsLineBytes + 2;
  for (std::size_t at = 0; at < b.size(); at += kStride) {
    const std::size_t n = lines.size();
    // The length test stands first, so the fixed places of CR and LF are read only if they exist.
    // The search inside the line catches a short line whose end falls early.
    if (at + kStride > b.size() || b[at + kContentsLineBytes] != 0x0D ||
        b[at + kContentsLineBytes + 1] != 0x0A ||
        std::any_of(b.begin() + long(at), b.begin() + long(at + kContentsLineBytes),
                    [](uint8_t c) { return c == 0x0D || c == 0x0A; })) {
      problems.push_back(
          {contents.file, "line " + std::to_string(n) + " is not 31 bytes followed by CR LF"});
      return lines;
    }
    lines.emplace_back(b.begin() + long(at), b.begin() + long(at + kContentsLineBytes));
  }
  return lines;
}

namespace {

// A name as a message shows it: bytes outside printable ASCII as \xNN.
std::string shown_name(const std::string& name) {
  std::string out;
  // Unsigned, so that a byte such as 0xE9 prints as \xe9 and is not widened to a negative number.
  for (unsigned char c : name) {
    if (c >= 0x20 && c < 0x7F) {
      out.push_back(char(c));
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

}  // namespace

// "ANNA" and "ANNA.CEL" both become "ANNA    .CEL", so giving both counts as a duplicate. An empty
// result means the name is not valid.
std::string cel_directory_name(const std::string& name) {
  std::string base = name;
  // The length must exceed 4, so a bare ".CEL" is not stripped to nothing; it fails below on its
  // dot.
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".CEL") == 0)
    base.resize(base.size() - 4);
  if (base.empty() || base.size() > 8) return {};
  static constexpr char kAllowed[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!#$%&'()-@^_`{}~";
  for (char c : base)
    if (c == '\0' || !std::strchr(kAllowed, c)) return {};  // strchr finds the terminator
  base.resize(8, ' ');
  return base + ".CEL";
}

bool has_errors(const std::vector<Problem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const Problem& p) { return !p.warning; });
}

void check_issue(const Issue& issue, std::vector<Problem>& problems) {
  std::set<std::string> cel_names;
  if (issue.cels.size() > kMaxCels)
    problems.push_back({issue.manifest, "names " + std::to_string(issue.cels.size()) +
                                            " CEL images, at most 64 fit the directory"});
  for (const IssueCel& c : issue.cels) {
    // A bad or repeated name does not end the work on this image: its bytes are checked as well.
    const std::string key = cel_directory_name(c.name);
    if (key.empty())
      problems.push_back(
          {c.payload.file, "CEL name \"" + shown_name(c.name) +
                               "\" is not an upper-case 8.3 base name of 1 to 8 characters"});
    else if (!cel_names.insert(key).second)
      problems.push_back({c.payload.file, "CEL name \"" + c.name + "\" is given twice"});
    check_cel(c.payload, problems);
  }
  // Must follow the loop above: a reference to a name not yet in the set would be reported as
  // lacking.
  check_contents(issue, cel_names, problems);
  // An entry that is not an article is taken as a picture, which may have either size; the fixed
  // picture blocks below must be full screen.
  for (const IssueEntry& e : issue.entries) {
    if (e.kind == EntryKind::Article)
      check_article(e.payload, cel_names, problems);
    else
      check_pcx(e.payload, false, problems);
  }
  check_pcx(issue.blocks[1], true, problems);
  check_pcx(issue.blocks[3], true, problems);
  check_pcx(issue.blocks[4], true, problems);
  check_module(issue.blocks[5], problems);
  check_module(issue.blocks[6], problems);
  // One bit a pixel in each plane: 640 x 480 / 8 = 38,400 bytes, times four.
  if (issue.blocks[7].bytes.size() != kBackdropBytes)
    problems.push_back(
        {issue.blocks[7].file,
         "is " + std::to_string(issue.blocks[7].bytes.size()) +
             " bytes, the backdrop must be exactly 153,600 (four planes of 640 x 480)"});
  // The reader loads the interface's palette from this table whenever it
  // restores the interface: without it the whole interface shows in black.
  const auto palette =
      std::find_if(issue.tables.begin(), issue.tables.end(),
                   [](const IssueTable& t) { return t.name == kMainPaletteTable; });
  if (palette == issue.tables.end())
    problems.push_back({issue.manifest,
                        "has no \"table main_palette\": the interface would "
                        "show in black (768 bytes, 256 x red, green, blue, 0-63)"});
  else if (palette->payload.bytes.size() != kMainPaletteBytes)
    problems.push_back(
        {palette->payload.file, "is " + std::to_string(palette->payload.bytes.size()) +
                                    " bytes, main_palette must be 768 (256 x red, green, blue)"});
  std::set<std::string> table_names;
  for (const IssueTable& t : issue.tables) {
    // The casts matter: the <cctype> functions are undefined for negative values, which a plain
    // char may hold. Empty names and a leading digit are refused too.
    const bool identifier = !t.name.empty() && !std::isdigit(uint8_t(t.name[0])) &&
                            std::all_of(t.name.begin(), t.name.end(), [](char c) {
                              return std::isalnum(uint8_t(c)) || c == '_';
                            });
    if (!identifier)
      problems.push_back(
          {t.payload.file, "table name \"" + t.name + "\" must be letters, digits and _"});
    else if (!table_names.insert(t.name).second)
      problems.push_back({t.payload.file, "table \"" + t.name + "\" is given twice"});
  }
}

}  // namespace pack
