// SPDX-License-Identifier: MIT
#include "host/common/host_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "host/headless/script.h"

namespace host {

namespace {

std::string folder_of(const std::string& path) {
  const std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : ".";
}

}  // namespace

std::string check_dos_dir(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return "--dos-dir " + dir + ": " + std::strerror(errno);
  if (!S_ISDIR(st.st_mode)) return "--dos-dir " + dir + ": not a folder";
  return "";
}

std::optional<std::string> read_script_file(const std::string& path, std::string& error) {
  // Opened without blocking, so that a pipe or a device is refused, not waited on.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    error = "cannot read the script " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "the script " + path + " is not a regular file";
  } else if (uint64_t(st.st_size) > kMaxScriptSize) {
    error = "the script " + path + " is larger than 1 MB";
  } else {
    text.resize(size_t(st.st_size) + 1);  // one byte more shows a file that grew
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t r = ::read(fd, text.data() + got, text.size() - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += size_t(r);
    }
    text.resize(got);
    if (got > kMaxScriptSize) error = "the script " + path + " is larger than 1 MB";
  }
  ::close(fd);
  if (!error.empty()) return std::nullopt;
  return text;
}

std::string check_output_path(const std::string& path, bool via_temporary) {
  struct stat st {};
  const bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return path + " is a folder";
  if (exists && ::access(path.c_str(), W_OK) != 0)
    return "cannot write " + path + ": " + std::strerror(errno);
  // A device or a pipe is written as it is; a file goes by a temporary beside it.
  if (exists && (!S_ISREG(st.st_mode) || !via_temporary)) return "";
  std::string probe = folder_of(path) + "/.mp64-probe-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return "cannot write " + path + ": " + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return "";
}

}  // namespace host
