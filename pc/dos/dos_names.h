// SPDX-License-Identifier: MIT
// DOS file names in the one directory the machine has: plain 8.3 names of the
// current directory, nothing else. A name with a drive, a path separator or a
// "..", or with characters DOS does not allow, is refused before any host file
// is touched, so no name reaches outside the folder.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The name as DOS stores it: upper case, the base cut to 8 and the extension
// to 3 characters as DOS cuts them ("LONGFILENAME.TEXT" -> "LONGFILE.TEX"),
// no trailing dot. nullopt when it is not a plain name of this directory
// (DOS answers error 3, path not found).
std::optional<std::string> dos_file_name(std::string_view raw);

// What a folder entry is, seen without following a symbolic link.
enum class HostEntryKind { Regular, Link, Other };

struct HostEntry {
  std::string name;  // as the host spells it
  HostEntryKind kind = HostEntryKind::Regular;
};

// The entry of the host folder that the DOS name names, compared
// case-insensitively (an exact upper-case match wins over others; a regular
// file or link over anything else). nullopt when there is none.
std::optional<HostEntry> find_host_entry(const std::string& dir, const std::string& dos_name);
// The same when that entry is a regular file.
std::optional<std::string> find_host_file(const std::string& dir, const std::string& dos_name);

}  // namespace pc
