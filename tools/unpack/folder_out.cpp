// SPDX-License-Identifier: MIT
#include "tools/unpack/folder_out.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace issue_out {

// Creates nothing itself. run calls it before the decompression, and write_folder calls it again
// just before writing.
void check_target(const std::string& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  if (fs::exists(st)) {
    if (!fs::is_directory(st)) throw IssueOutError(dir + ": exists and is not a folder");
    // A folder that cannot be listed is refused here too.
    if (!fs::is_empty(dir, ec) || ec)
      throw IssueOutError(dir + ": the folder is not empty; give a new or an empty one");
    // Adding entries to a folder takes both write and search permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0)
      throw IssueOutError(dir + ": the folder cannot be written");
    return;
  }
  // Made absolute first, since a bare "out" has an empty parent path.
  const fs::path parent = fs::absolute(fs::path(dir), ec).parent_path();
  // write_folder creates one level only, so the parent must exist.
  if (!fs::is_directory(parent, ec)) throw IssueOutError(dir + ": its parent folder is not there");
  if (::access(parent.c_str(), W_OK | X_OK) != 0)
    throw IssueOutError(dir + ": cannot be created (its parent folder cannot be written)");
}

void write_folder(const std::string& dir, const Folder& files) {
  check_target(dir);
  std::error_code ec;
  // False when the folder was already there, which decides how far `undo` goes.
  const bool created = fs::create_directory(dir, ec);
  if (ec) throw IssueOutError(dir + ": cannot be created (" + ec.message() + ")");
  auto undo = [&] {
    std::error_code ignored;
    if (created) {
      fs::remove_all(dir, ignored);
    } else {
      // The caller's own folder stays; check_target found it empty, so its content came from this
      // call.
      for (const auto& child : fs::directory_iterator(dir, ignored)) fs::remove_all(child, ignored);
    }
  };
  for (const OutFile& f : files) {
    const fs::path p = fs::path(dir) / f.path;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
    // Closing flushes, so a full disk shows in the stream's state before the test below.
    out.close();
    if (ec || !out) {
      undo();
      throw IssueOutError(p.string() + ": cannot be written; nothing was left in " + dir);
    }
  }
}

}  // namespace issue_out
