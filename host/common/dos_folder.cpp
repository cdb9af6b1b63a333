// SPDX-License-Identifier: MIT
#include "host/common/dos_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgramFile = "MP#64.EXE";

bool absolute_path(const char* s) {
  return s != nullptr && s[0] == '/';
}

const char* home_folder() {
  const char* home = std::getenv("HOME");
  if (absolute_path(home)) return home;
  const passwd* pw = getpwuid(getuid());
  return pw ? pw->pw_dir : nullptr;
}

// The per-user folder needs no "MP#64.EXE": the DOS services read the
// running reader under that name when the folder has none. A link an earlier
// version placed is left when it reaches the reader, and taken away when it
// leads elsewhere; another file of that name would be read as the issue's
// archive, so it is not used.
bool check_program_entry(const fs::path& dir, const fs::path& reader, std::string& error) {
  const fs::path entry = dir / kProgramFile;
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(entry, ec);
  if (ec || !fs::exists(st)) return true;
  if (fs::is_symlink(st)) {
    if (fs::equivalent(entry, reader, ec) && !ec) return true;
    fs::remove(entry, ec);
    if (!ec) return true;
    error = "cannot remove the old link " + entry.string() + ": " + ec.message();
    return false;
  }
  if (fs::equivalent(entry, reader, ec) && !ec) return true;  // a hard link to the reader
  error = entry.string() + " is not the reader " + reader.string() +
          "; move it away, the reader finds its own file without it";
  return false;
}

}  // namespace

bool is_installed_reader_dir(const std::string& reader_dir) {
  fs::path p = fs::path(reader_dir).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();  // "share/mp64/" ends in an empty name
  return p.filename() == "mp64" && p.parent_path().filename() == "share";
}

std::optional<std::string> per_user_dos_dir(const char* xdg_data_home, const char* home) {
  if (absolute_path(xdg_data_home)) return (fs::path(xdg_data_home) / "mp64").string();
  if (absolute_path(home)) return (fs::path(home) / ".local/share/mp64").string();
  return std::nullopt;
}

std::optional<DosFolder> prepare_dos_folder(const std::string& reader_path, std::string& error) {
  std::error_code ec;
  const fs::path reader = fs::absolute(reader_path, ec);
  if (ec) {
    error = "cannot locate the reader " + reader_path;
    return std::nullopt;
  }
  const fs::path reader_dir = reader.parent_path();
  const bool writable = ::access(reader_dir.c_str(), W_OK) == 0;
  if (writable && !is_installed_reader_dir(reader_dir.string()))
    return DosFolder{DosFolderKind::BesideReader, reader_dir.string()};

  auto dir = per_user_dos_dir(std::getenv("XDG_DATA_HOME"), home_folder());
  if (!dir) {
    error = "no folder for the reader's files: neither XDG_DATA_HOME nor HOME names one";
    return std::nullopt;
  }
  fs::create_directories(*dir, ec);
  if (ec || !fs::is_directory(*dir, ec)) {
    error = "cannot create the folder " + *dir + " for the reader's files";
    return std::nullopt;
  }
  if (!check_program_entry(*dir, reader, error)) return std::nullopt;
  return DosFolder{DosFolderKind::PerUser, *dir};
}

}  // namespace host
