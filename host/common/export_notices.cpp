// SPDX-License-Identifier: MIT
#include "host/common/export_notices.h"

#include <cctype>
#include <cstdio>
#include <utility>

#include "host/common/console_line.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define MP64_HAS_INOTIFY 1
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

namespace host {

namespace {

// `name` against `pattern`, where '9' stands for one digit; letters in any case.
bool matches(std::string_view name, std::string_view pattern) {
  // Equal lengths keep pattern[i] in range and refuse names that merely begin like an export.
  if (name.size() != pattern.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (pattern[i] == '9') {
      if (!std::isdigit(c)) return false;
    } else if (std::toupper(c) != pattern[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool is_export_name(std::string_view name) {
  return matches(name, "MP64CIKK.999") || matches(name, "MPPIC999.PCX");
}

std::string export_notice(const std::string& path) {
  return "mp64: exported " + path + "\n";
}

void ExportNotices::default_announce(const std::string& path) {
  // Standard output is dealt with first, so that the notice does not continue an open DOS line.
  end_console_line();
  std::fputs(export_notice(path).c_str(), stderr);
  std::fflush(stderr);
}

#if MP64_HAS_INOTIFY

ExportNotices::ExportNotices(std::string dir, Announce announce)
    : dir_(std::move(dir)), announce_(std::move(announce)) {
  // Non-blocking, because drain() reads until the queue is empty and must then return to poll().
  watch_fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_fd_ < 0) return;
  // A file counts once it is closed after writing or moved into the folder, not when it is created
  // and still incomplete. If the watch or the pipe fails, `watch_fd_` returns to -1, so watching()
  // is false and no thread starts.
  if (inotify_add_watch(watch_fd_, dir_.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0 ||
      pipe2(wake_, O_CLOEXEC) != 0) {
    ::close(watch_fd_);
    watch_fd_ = -1;
    return;
  }
  thread_ = std::thread([this] { run(); });
}

ExportNotices::~ExportNotices() {
  stop();
}

void ExportNotices::stop() {
  if (thread_.joinable()) {
    // The byte wakes poll(), which waits without a timeout. The join comes before the closes
    // because the thread still uses these descriptors. A second call, as from the destructor after
    // an explicit stop(), finds no joinable thread and only -1 descriptors.
    const char byte = 1;
    while (::write(wake_[1], &byte, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  for (int& fd : wake_)
    if (fd >= 0) ::close(std::exchange(fd, -1));
  if (watch_fd_ >= 0) ::close(std::exchange(watch_fd_, -1));
}

bool ExportNotices::drain() {
  // Whole events only: the kernel never splits one across reads.
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(watch_fd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN means that all pending events were read, which is the normal way out.
    if (n < 0) return errno == EAGAIN;
    if (n == 0) return false;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= n;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // `event.len` includes the padding after the name: a 12-letter name is padded to 16 bytes,
      // so with the 16-byte header the next event starts 32 bytes on. strnlen below drops the
      // padding.
      const ssize_t next = at + ssize_t(sizeof event) + ssize_t(event.len);
      if (next > n) break;
      if (event.len > 0 && !(event.mask & IN_ISDIR)) {
        const char* name = buffer + at + sizeof event;
        const std::string_view file(name, strnlen(name, event.len));
        // The name test runs first, so only export names enter the set; insert() reports true just
        // for a new one.
        if (is_export_name(file) && announced_.insert(std::string(file)).second)
          announce_(dir_ + "/" + std::string(file));
      }
      at = next;
    }
  }
}

void ExportNotices::run() {
  for (;;) {
    pollfd fds[2] = {{watch_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return;
    // Events before the wake-up are still read: a file closed before stop()
    // is always announced.
    if (!drain()) return;
    if (fds[1].revents) return;
  }
}

#else

// Without inotify `watch_fd_` keeps its -1, so watching() is false and stop() has nothing to end.
ExportNotices::ExportNotices(std::string dir, Announce announce)
    : dir_(std::move(dir)), announce_(std::move(announce)) {}
ExportNotices::~ExportNotices() = default;
void ExportNotices::stop() {}
bool ExportNotices::drain() {
  return false;
}
void ExportNotices::run() {}

#endif

}  // namespace host
