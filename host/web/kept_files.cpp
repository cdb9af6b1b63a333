// SPDX-License-Identifier: MIT
#include "host/web/kept_files.h"

#include <cctype>
#include <filesystem>

#include "host/common/export_notices.h"

namespace host::web {

namespace fs = std::filesystem;

// Picks the files worth keeping by name and finds those that changed by comparing size and write
// time with what seen_ remembers from earlier calls. The contents are never read.
bool is_kept_file(std::string_view name) {
  static constexpr std::string_view kConfig = "MP#64.CFG";
  if (name.size() == kConfig.size()) {
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::toupper(static_cast<unsigned char>(name[i])) == kConfig[i];
    if (same) return true;
  }
  return is_export_name(name);
}

std::vector<std::string> KeptFiles::changed() {
  std::vector<std::string> out;
  std::error_code ec;
  // A folder that cannot be opened gives an empty list. After a failed file query, continue
  // reaches increment, which sets ec anew, so one bad file does not end the loop.
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!is_kept_file(name) || !it->is_regular_file(ec)) continue;
    Seen now;
    now.size = it->file_size(ec);
    if (ec) continue;
    now.time = int64_t(it->last_write_time(ec).time_since_epoch().count());
    if (ec) continue;
    // An entry is added only for an unknown name, so fresh marks a first sighting.
    auto [at, fresh] = seen_.try_emplace(name, now);
    if (!fresh && at->second == now) continue;
    at->second = now;
    out.push_back(name);
  }
  return out;
}

}  // namespace host::web
