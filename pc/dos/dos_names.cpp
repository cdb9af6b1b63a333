// SPDX-License-Identifier: MIT
#include "pc/dos/dos_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

namespace pc {

namespace {

// Characters DOS accepts in a file name besides letters and digits; bytes of
// 80h and above are taken as they are.
bool allowed(uint8_t c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != 0;
}

uint8_t upper(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? uint8_t(c - 0x20) : c;
}

}  // namespace

std::optional<std::string> dos_file_name(std::string_view raw) {
  // Trailing blanks end a name, as DOS's name parser treats them.
  while (!raw.empty() && raw.back() == ' ') raw.remove_suffix(1);
  std::string base, ext;
  bool in_ext = false;
  for (char ch : raw) {
    uint8_t c = uint8_t(ch);
    if (c == '.') {
      if (in_ext) return std::nullopt;  // "A.B.C" and ".." alike
      in_ext = true;
      continue;
    }
    if (!allowed(c)) return std::nullopt;  // drive ':', separators '\' '/', wildcards, blanks
    std::string& part = in_ext ? ext : base;
    if (part.size() < (in_ext ? 3u : 8u)) part.push_back(char(upper(c)));
  }
  if (base.empty()) return std::nullopt;  // "", ".", ".PROFILE"
  return ext.empty() ? base : base + "." + ext;
}

std::optional<HostEntry> find_host_entry(const std::string& dir, const std::string& dos_name) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<HostEntry> found;
  auto rank = [&](const HostEntry& e) {
    // Lower is better: a file or link before anything else, then the exact spelling.
    return (e.kind == HostEntryKind::Other ? 2 : 0) + (e.name == dos_name ? 0 : 1);
  };
  while (dirent* e = readdir(d)) {
    std::string host = e->d_name;
    if (host.size() != dos_name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < host.size() && same; ++i)
      same = upper(uint8_t(host[i])) == uint8_t(dos_name[i]);
    if (!same) continue;
    struct stat st {};
    if (fstatat(dirfd(d), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    HostEntry entry{host, S_ISREG(st.st_mode)   ? HostEntryKind::Regular
                          : S_ISLNK(st.st_mode) ? HostEntryKind::Link
                                                : HostEntryKind::Other};
    if (!found || rank(entry) < rank(*found) ||
        (rank(entry) == rank(*found) && entry.name < found->name))
      found = std::move(entry);
  }
  closedir(d);
  return found;
}

std::optional<std::string> find_host_file(const std::string& dir, const std::string& dos_name) {
  auto entry = find_host_entry(dir, dos_name);
  if (!entry || entry->kind != HostEntryKind::Regular) return std::nullopt;
  return entry->name;
}

}  // namespace pc
