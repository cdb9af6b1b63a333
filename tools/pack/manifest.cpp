// SPDX-License-Identifier: MIT
#include "tools/pack/manifest.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace pack {

namespace {

// Turns manifest text into a Manifest, one line at a time: the first word selects the case,
// further words are split off with take_word, and what remains is the file name. A bad line is
// recorded as a problem and skipped, so one run can report several; only a bad header ends parsing
// early. After the last line come the checks that need the whole manifest: missing files and
// entries given twice, the latter found by sorting.
constexpr char kHeader[] = "mp64-issue";
constexpr int kVersion = 1;

std::string trim(const std::string& s) {
  // The carriage return is in the set because getline leaves it on lines ending in CR LF.
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Splits off the first blank-separated word; the rest (trimmed) stays in `rest`.
std::string take_word(std::string& rest) {
  rest = trim(rest);
  const auto end = rest.find_first_of(" \t");
  std::string word = rest.substr(0, end);
  rest = end == std::string::npos ? std::string() : trim(rest.substr(end));
  return word;
}

bool parse_number(const std::string& s, uint32_t& out) {
  if (s.empty()) return false;
  const auto* end = s.data() + s.size();
  // from_chars takes no sign or leading blank here and reports overflow; the ptr test refuses
  // trailing characters, so "12" passes and "12x" does not.
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string describe(const Problem& problem) {
  return problem.file + ": " + (problem.warning ? "warning: " : "") + problem.rule;
}

Manifest parse_manifest(const std::string& text, const std::filesystem::path& path,
                        std::vector<Problem>& problems) {
  Manifest m;
  m.path = path;
  const std::filesystem::path base = path.parent_path();
  const std::string where = path.string();
  auto refuse = [&](int line, const std::string& rule) {
    problems.push_back({where + ":" + std::to_string(line), rule});
  };
  // An absolute file name replaces base altogether, as the path / operator does.
  auto resolve = [&](const std::string& file) { return base / std::filesystem::path(file); };

  std::istringstream in(text);
  std::string raw;
  int line_no = 0;
  bool header_seen = false;
  while (std::getline(in, raw)) {
    ++line_no;
    std::string rest = trim(raw);
    // A # starts a comment only at the head of a line; further on it is part of a word or file
    // name.
    if (rest.empty() || rest[0] == '#') continue;
    const std::string keyword = take_word(rest);
    // Blank and comment lines may come before the header, but nothing else may.
    if (!header_seen) {
      uint32_t version = 0;
      if (keyword != kHeader || !parse_number(rest, version)) {
        refuse(line_no, "the first line must be \"mp64-issue 1\"");
        return m;
      }
      if (version != kVersion) {
        refuse(line_no, "manifest version " + rest + " is not known (this packer reads version 1)");
        return m;
      }
      header_seen = true;
      continue;
    }
    if (keyword == "contents") {
      if (rest.empty())
        refuse(line_no, "contents needs a file");
      else if (!m.contents.empty())
        refuse(line_no, "contents is given twice");
      else
        m.contents = resolve(rest);
      continue;
    }
    if (keyword == "entry") {
      const std::string number = take_word(rest);
      const std::string kind = take_word(rest);
      ManifestEntry e;
      e.manifest_line = line_no;
      if (!parse_number(number, e.line)) {
        refuse(line_no, "entry needs a contents line number, got \"" + number + "\"");
        continue;
      }
      if (kind == "article")
        e.kind = EntryKind::Article;
      else if (kind == "picture")
        e.kind = EntryKind::Picture;
      else {
        refuse(line_no, "entry kind must be article or picture, got \"" + kind + "\"");
        continue;
      }
      if (rest.empty()) {
        refuse(line_no, "entry " + number + " needs a file");
        continue;
      }
      // rest is everything after the kind, so "entry 5 article my text.txt" names the file "my
      // text.txt".
      e.file = resolve(rest);
      m.entries.push_back(e);
      continue;
    }
    if (keyword == "cel" || keyword == "table") {
      const std::string name = take_word(rest);
      if (name.empty() || rest.empty()) {
        refuse(line_no, keyword + " needs a name and a file");
        continue;
      }
      if (keyword == "cel")
        m.cels.push_back({name, resolve(rest), line_no});
      else
        m.tables.push_back({name, resolve(rest), line_no});
      continue;
    }
    // The null slots are blocks 0 and 2; they must be ruled out before the comparison, which would
    // read through the null pointer. The position found is the block number: "title1" gives 3.
    const auto block = std::find_if(kBlockKeywords.begin(), kBlockKeywords.end(),
                                    [&](const char* k) { return k && keyword == k; });
    if (block != kBlockKeywords.end()) {
      auto& slot = m.blocks[std::size_t(block - kBlockKeywords.begin())];
      if (rest.empty())
        refuse(line_no, keyword + " needs a file");
      else if (!slot.empty())
        refuse(line_no, keyword + " is given twice");
      else
        slot = resolve(rest);
      continue;
    }
    refuse(line_no, "unknown keyword \"" + keyword + "\"");
  }
  // Reached when the text holds nothing but blank lines and comments; line_no is 0 for an empty
  // text.
  if (!header_seen) {
    refuse(line_no, "the first line must be \"mp64-issue 1\"");
    return m;
  }
  if (m.contents.empty()) problems.push_back({where, "contents is missing"});
  for (std::size_t b = 0; b < kBlockKeywords.size(); ++b)
    if (kBlockKeywords[b] && m.blocks[b].empty())
      problems.push_back({where, std::string(kBlockKeywords[b]) + " is missing"});

  std::stable_sort(m.entries.begin(), m.entries.end(),
                   [](const ManifestEntry& a, const ManifestEntry& b) { return a.line < b.line; });
  for (std::size_t i = 1; i < m.entries.size(); ++i)
    if (m.entries[i].line == m.entries[i - 1].line)
      refuse(m.entries[i].manifest_line,
             "entry " + std::to_string(m.entries[i].line) + " is given twice");
  return m;
}

}  // namespace pack
