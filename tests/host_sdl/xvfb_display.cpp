// SPDX-License-Identifier: MIT
#include "tests/host_sdl/xvfb_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "host/sdl/sdl_host.h"

namespace testing_support {

namespace {

bool executable(const char* path) {
  return ::access(path, X_OK) == 0;
}

}  // namespace

TestDisplay::TestDisplay() {
  // The sound device of every window test is SDL's silent one.
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The driver variables are set before the probe below, because SDL reads them when its
  // subsystems start.
  if (start_xvfb()) {
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
  } else if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    reason_ = "no display and no Xvfb (apt-get install xvfb)";
    return;
  }
  available_ = host::sdl_display_available();
  if (!available_ && reason_.empty()) reason_ = "SDL cannot open a window on this display";
}

TestDisplay::~TestDisplay() {
  // The guard matters: xvfb_ stays -1 when no server was started, and kill(-1) would signal every
  // process the user may signal.
  if (xvfb_ > 0) {
    ::kill(xvfb_, SIGTERM);
    int status = 0;
    ::waitpid(xvfb_, &status, 0);
  }
}

// Xvfb picks a free display number itself and writes it to -displayfd once it
// accepts connections.
bool TestDisplay::start_xvfb() {
  const char* xvfb = "/usr/bin/Xvfb";
  if (!executable(xvfb)) return false;
  int fds[2];
  if (::pipe(fds) != 0) return false;
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // The server's own output is discarded. The pipe's write end is left open, since it must
    // survive the exec for -displayfd.
    int devnull = ::open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      ::dup2(devnull, 1);
      ::dup2(devnull, 2);
    }
    std::string fd = std::to_string(fds[1]);
    ::execl(xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
            "tcp", "-noreset", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The number may arrive in pieces, so reading goes on until the newline. Each wait is limited to
  // ten seconds. If the child dies, for instance because the exec failed, read returns 0 and the
  // loop ends; that works only because the parent has closed its own copy of the write end.
  while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
    char buf[16];
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    number.append(buf, size_t(n));
  }
  ::close(fds[0]);
  // Without the newline the number could be cut short, so it is not used. The child is stopped and
  // reaped here because xvfb_ has not been set and the destructor would not do it.
  if (number.empty() || number.find('\n') == std::string::npos) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return false;
  }
  xvfb_ = pid;
  // "99\n" becomes "99", and DISPLAY becomes ":99".
  number.erase(number.find('\n'));
  ::setenv("DISPLAY", (":" + number).c_str(), 1);
  return true;
}

}  // namespace testing_support
