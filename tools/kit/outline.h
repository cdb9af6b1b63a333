// SPDX-License-Identifier: MIT
// The issue's outline file (format in issue_build.h), parsed.
#pragma once
#include <string>
#include <vector>

#include "tools/kit/contents.h"

namespace kit {

struct NamedSource {
  std::string name;    // portrait name, or the module's title (UTF-8)
  std::string source;  // a file relative to the issue folder, or "@..." for a generator
  int line = 0;
};

// The texts the kit draws into the interface's header band and button bar
// (UTF-8 here; the defaults are the demo issue's).
struct MastheadSource {
  std::string name = "MURMUR POST", number = "#64", tagline = "lemezes magazin";
  std::string signature = "mp64kit";
  int line = 0, signature_line = 0;  // where the outline set them (0: defaults)
};

struct IssueOutline {
  Outline contents;
  std::vector<std::string> fonts;  // empty: the kit's default Debian fonts
  std::string title1, title2, backdrop = "@backdrop";
  NamedSource module1, module2;
  std::vector<NamedSource> portraits;
  MastheadSource masthead;
  std::string interface;            // the interface picture; empty: the kit draws it
  std::string kept_contents;        // "contents FILE": the contents as laid out
  std::vector<NamedSource> tables;  // "table NAME FILE": the issue carries exactly these
};

// Words of a line: blanks separate, "..." keeps blanks (and \" a quote).
std::vector<std::string> split_words(const std::string& line, const std::string& file, int number);

IssueOutline parse_outline(const std::string& utf8, const std::string& file);

}  // namespace kit
