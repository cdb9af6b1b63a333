// SPDX-License-Identifier: MIT
#include "tools/common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tools {

namespace {

// Puts bytes at a path in one of two ways: a regular file or a new name goes through a temporary
// renamed into place, while a device or pipe is written directly and a folder is refused. Both
// ways share a loop that carries on after short writes and interrupted calls. The reason for a
// failure travels in errno, so it must survive any clean-up until the message is built.
bool write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

}  // namespace

bool write_whole_file(const std::string& path, const void* data, size_t size, std::string& error) {
  auto failed = [&](const std::string& temp) {
    // The message comes before unlink, which may change errno.
    error = "cannot write " + path + ": " + std::strerror(errno);
    if (!temp.empty()) ::unlink(temp.c_str());
    return false;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;
      return failed("");
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return failed("");
    const bool ok = write_all(fd, data, size);
    // close may overwrite errno, so a failed write's reason is put back; when only close fails,
    // its own reason stands.
    const int saved = errno;
    if (::close(fd) != 0 || !ok) {
      if (!ok) errno = saved;
      return failed("");
    }
    return true;
  }
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The temporary sits in the target's folder because rename cannot cross file systems.
  std::string temp = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return failed("");
  // mkstemp makes it 0600; an output file gets the mode a new file gets.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  if (!write_all(fd, data, size) || ::fsync(fd) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return failed(temp);
  }
  if (::close(fd) != 0 || ::rename(temp.c_str(), path.c_str()) != 0) return failed(temp);
  return true;
}

}  // namespace tools
