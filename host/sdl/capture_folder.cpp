// SPDX-License-Identifier: MIT
#include "host/sdl/capture_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace host {

namespace {

namespace fs = std::filesystem;

// Picks a folder for captures and a free file name in it. capture_folder tries the environment,
// then the user-dirs file, then a path made from the DOS folder; is_folder judges the first two
// and turns down empty, relative or unreadable paths. next_capture_name only looks for a name and
// doesn't create the file.
bool is_folder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && path[0] == '/' && fs::is_directory(path, ec);
}

// The XDG_PICTURES_DIR="$HOME/Pictures" line of user-dirs.dirs, expanded.
std::string user_dirs_pictures() {
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string file;
  if (config && config[0] == '/')
    file = std::string(config) + "/user-dirs.dirs";
  else if (home && home[0] == '/')
    file = std::string(home) + "/.config/user-dirs.dirs";
  else
    return {};
  std::ifstream in(file);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    // The key must start the line, so commented-out entries are passed over.
    if (line.rfind(key, 0) != 0) continue;
    const size_t end = line.find('"', key.size());
    if (end == std::string::npos) return {};
    std::string value = line.substr(key.size(), end - key.size());
    if (value.rfind("$HOME", 0) == 0) {
      if (!home || home[0] != '/') return {};
      // Drops the 5 characters of "$HOME": with /home/u, "$HOME/Pictures" becomes
      // "/home/u/Pictures".
      value = home + value.substr(5);
    }
    return value;
  }
  return {};
}

}  // namespace

std::string capture_folder(const std::string& dos_dir) {
  if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && is_folder(env)) return env;
  if (std::string dirs = user_dirs_pictures(); is_folder(dirs)) return dirs;
  std::error_code ec;
  fs::path dos = fs::absolute(dos_dir.empty() ? "." : dos_dir, ec).lexically_normal();
  // For "/games/dos/" parent_path would only strip the slash, so it is taken once here to make the
  // next call give "/games".
  if (!dos.empty() && !dos.has_filename()) dos = dos.parent_path();  // a trailing slash
  const fs::path parent = dos.parent_path();
  return parent.empty() ? dos.string() : parent.string();
}

std::string next_capture_name(const std::string& folder, const std::string& ext) {
  std::error_code ec;
  char name[32];
  for (int n = 1; n <= 9999; ++n) {
    std::snprintf(name, sizeof name, "mp64_%04d.%s", n, ext.c_str());
    const fs::path p = fs::path(folder) / name;
    if (!fs::exists(p, ec)) return p.string();
  }
  // With all 9999 numbers taken, this one name is returned even if it exists.
  return (fs::path(folder) / ("mp64_last." + ext)).string();
}

}  // namespace host
