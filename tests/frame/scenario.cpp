// SPDX-License-Identifier: MIT
#include "tests/frame/scenario.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace scenario {

namespace fs = std::filesystem;

namespace {

// Runs the real program as a child process in a temporary folder and hands back its exit code,
// console text and trace. The constructor makes the folder and copies the executable in, run
// writes the script, starts the child, waits and reads its output files, and the destructor
// deletes it all. Files stay between runs of one Scenario, so a second run finds the configuration
// the first one wrote. The free functions search a trace by the beginnings of its lines.
constexpr char kProgram[] = "MP#64.EXE";

std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) lines.push_back(std::move(l));
  return lines;
}

}  // namespace

// The mode word is stored low byte first: 4F02h becomes 02 4F.
std::string config_bytes(uint8_t adapter, uint8_t music, uint16_t mode, uint8_t hidden) {
  return std::string{char(adapter), char(music), char(mode & 0xFF), char(mode >> 8), char(hidden)};
}

std::string vesa_config(uint8_t music, uint8_t hidden) {
  return config_bytes(1, music, 0x4F02, hidden);
}

Scenario::Scenario() {
  // mkdtemp replaces the six X characters in place, so the template must be a writable string.
  std::string tmpl = (fs::temp_directory_path() / "mp64-scenario-XXXXXX").string();
  dir_ = mkdtemp(tmpl.data());
  fs::copy_file(std::string(MP64_READER_FIXTURE_BIN_DIR) + "/" + kProgram, path(kProgram));
  fs::permissions(path(kProgram), fs::perms::owner_all, fs::perm_options::add);
}

Scenario::~Scenario() {
  // With an error code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void Scenario::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path(name), std::ios::binary) << bytes;
}

// A missing file reads as an empty string; exists tells the two apart.
std::string Scenario::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool Scenario::exists(const std::string& name) const {
  return fs::exists(path(name));
}

std::vector<std::string> Scenario::new_files() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) {
    std::string n = e.path().filename().string();
    if (n != kProgram && n != "run.script" && n != "trace.txt" && n != "console.txt" &&
        e.path().extension() != ".png")
      names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return names;
}

Run Scenario::run(const std::string& script, const std::vector<std::string>& options,
                  bool traced) const {
  write("run.script", script);
  std::error_code ec;
  // Without this, a child that writes no trace would seem to have produced the previous run's
  // lines.
  fs::remove(path("trace.txt"), ec);
  std::vector<std::string> args = {
      path(kProgram), "--script", path("run.script"), "--dos-dir", dir_, "--out-dir", dir_};
  if (traced) args.insert(args.end(), {"--trace", path("trace.txt")});
  args.insert(args.end(), options.begin(), options.end());

  Run out;
  const pid_t pid = fork();
  // If exec fails, the child must leave through _exit, so that it neither goes on with the tests
  // nor flushes the parent's copied buffers. The parent then sees code 127.
  if (pid == 0) {
    const int fd = open(path("console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) dup2(fd, 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // When fork fails or a signal ends the child, exit_code keeps its -1.
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    out.exit_code = WEXITSTATUS(status);
  out.console = read("console.txt");
  if (traced) out.trace = read_lines(path("trace.txt"));
  return out;
}

long find_line(const std::vector<std::string>& trace, const std::string& prefix, long from) {
  for (long i = std::max(0L, from); i < long(trace.size()); ++i)
    if (trace[size_t(i)].compare(0, prefix.size(), prefix) == 0) return i;
  return -1;
}

long count_lines(const std::vector<std::string>& trace, const std::string& prefix) {
  return long(std::count_if(trace.begin(), trace.end(), [&](const std::string& l) {
    return l.compare(0, prefix.size(), prefix) == 0;
  }));
}

// Each search starts one line after the last match, so a prefix listed twice needs two lines. An
// empty list is true.
bool in_order(const std::vector<std::string>& trace, const std::vector<std::string>& prefixes) {
  long at = 0;
  for (const std::string& p : prefixes) {
    at = find_line(trace, p, at);
    if (at < 0) return false;
    ++at;
  }
  return true;
}

}  // namespace scenario
