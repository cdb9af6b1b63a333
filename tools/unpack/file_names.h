// SPDX-License-Identifier: MIT
// File names from the issue's own names, safe on any file system: lower-case
// ASCII letters, digits and "-", no reserved DOS device names, unique.
#pragma once
#include <set>
#include <string>

namespace issue_out {

// "Szerkesztői előszó" -> "szerkesztoi-eloszo"; `fallback` when nothing is left.
std::string safe_name(const std::string& utf8, const std::string& fallback);

// Hands out names once: a second "tippek" becomes "tippek-2".
struct NamePool {
  std::set<std::string> used;
  std::string take(const std::string& base, const std::string& extension);
};

}  // namespace issue_out
