// SPDX-License-Identifier: MIT
// The files of the DOS folder that outlive the page: the configuration and
// the exports. The host looks at the folder now and then and hands each kept
// file the program changed to the page, which stores it in the browser
// (IndexedDB) and offers it for download.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace host::web {

// "MP#64.CFG" or an export ("MP64CIKK.123", "MPPIC123.PCX"), in any case.
bool is_kept_file(std::string_view name);

class KeptFiles {
 public:
  explicit KeptFiles(std::string dir) : dir_(std::move(dir)) {}
  // The kept files written since the last look (new, or another size or
  // time); the first look reports every kept file there.
  std::vector<std::string> changed();

 private:
  struct Seen {
    uintmax_t size = 0;
    int64_t time = 0;
    bool operator==(const Seen&) const = default;
  };
  std::string dir_;
  std::map<std::string, Seen> seen_;
};

}  // namespace host::web
