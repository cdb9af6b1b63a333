// SPDX-License-Identifier: MIT
#include "host/common/console_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

namespace host {

namespace {

std::mutex console_mutex;
bool line_open = false;  // guarded by console_mutex

// Device and inode are compared, so descriptors opened separately on one file still match. A
// failed fstat counts as different places.
bool same_place(int a, int b) {
  struct stat sa {
  }, sb{};
  if (::fstat(a, &sa) != 0 || ::fstat(b, &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The flag is tested and cleared under one lock, so no console_write falls in between and a second
// call adds no further line end.
void end_line_if(bool wanted) {
  std::lock_guard<std::mutex> lock(console_mutex);
  if (!line_open || !wanted) return;
  std::fputc('\n', stdout);
  std::fflush(stdout);
  line_open = false;
}

}  // namespace

void console_write(const uint8_t* bytes, size_t n) {
  // An empty write must leave `line_open` as it was, and bytes[n - 1] below needs a byte.
  if (n == 0) return;
  std::lock_guard<std::mutex> lock(console_mutex);
  std::fwrite(bytes, 1, n, stdout);
  std::fflush(stdout);
  line_open = bytes[n - 1] != '\n';
}

void end_console_line() {
  end_line_if(same_place(STDOUT_FILENO, STDERR_FILENO));
}

void finish_console() {
  end_line_if(::isatty(STDOUT_FILENO) || same_place(STDOUT_FILENO, STDERR_FILENO));
}

}  // namespace host
