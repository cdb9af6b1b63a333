// SPDX-License-Identifier: MIT
// A real signal sent while the reader writes a file: the run ends with
// 128 + the signal, the file it was writing is not left cut (the user's
// previous file or none), no temporary stays in the DOS folder, and the next
// run writes the file whole.
//
// The module export is caught deterministically: the console is a pipe with
// room for the heading and "1. " only, so the reader blocks on the first dot,
// which it writes after the first 4 KB of the module. The configuration and
// an article export take microseconds; the trace, written to a FIFO, shows
// the moment their file is created and the signal goes then.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <thread>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

namespace fs = std::filesystem;

// What the console shows before the first dot of module 1.
constexpr size_t kBeforeFirstDot = sizeof "\r\nDecompressing moduls!\r\n1. " - 1;

// The demo executable with `args`, standard output to `out_fd`, standard
// error to errors.txt; `display` set: a window on that X display.
pid_t start_exe(const FaultRun& r, const std::vector<std::string>& options, int out_fd,
                const std::string& display = "") {
  std::vector<std::string> args = {demo_exe()};
  args.insert(args.end(), options.begin(), options.end());
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(r.path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out_fd, 1);
    if (err >= 0) dup2(err, 2);
    if (!display.empty()) {
      setenv("DISPLAY", display.c_str(), 1);
      // The X and sound libraries the window loads leak on their own under the sanitizers.
      setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// The reader on `script`, headless, shots into the test's folder.
pid_t start_reader(const FaultRun& r, const std::string& script,
                   const std::vector<std::string>& options, int out_fd) {
  write_file(r.path("run.script"), script);
  std::vector<std::string> args = {"--script", r.path("run.script"), "--dos-dir",
                                   r.dos(),    "--out-dir",          r.dir()};
  args.insert(args.end(), options.begin(), options.end());
  return start_exe(r, args, out_fd);
}

int exit_code(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Names in the DOS folder that start with a dot: temporaries.
std::vector<std::string> hidden_files(const FaultRun& r) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(r.dos()))
    if (e.path().filename().string()[0] == '.') names.push_back(e.path().filename().string());
  return names;
}

// The module 1 temporary once it holds `bytes`, or "" after the guard time.
std::string temporary_holding(const FaultRun& r, uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    for (const auto& e : fs::directory_iterator(r.dos())) {
      const std::string name = e.path().filename().string();
      std::error_code ec;
      if (name.rfind(".MP#64_1.S3M.", 0) == 0 && fs::file_size(e.path(), ec) >= bytes && !ec)
        return name;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return "";
}

struct SignalCase {
  int signal;
  int code;
  const char* name;
};

void PrintTo(const SignalCase& c, std::ostream* os) {
  *os << c.name;
}

class faults_signal : public testing::TestWithParam<SignalCase> {};

// The console is a pipe of one page with room for the heading and "1. "
// only: the reader blocks on the first dot, after the module's first 4 KB.
// Then `signal`; checks the end and what the folder holds.
void stop_mid_module_export(const FaultRun& r, int signal, int code, const char* name,
                            const std::string& display) {
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  const auto before = r.dos_files();

  int console[2];
  ASSERT_EQ(pipe(console), 0);
  ASSERT_GE(fcntl(console[1], F_SETPIPE_SZ, 4096), 4096);
  ASSERT_EQ(fcntl(console[1], F_GETPIPE_SZ), 4096) << "a pipe of one page";
  const std::string filler(4096 - kBeforeFirstDot, 'f');
  ASSERT_EQ(write(console[1], filler.data(), filler.size()), ssize_t(filler.size()));

  const pid_t pid = display.empty()
                        ? start_reader(r, "wait 10\n", {"--trace", r.path("trace.txt")}, console[1])
                        : start_exe(r, {"--dos-dir", r.dos(), "--trace", r.path("trace.txt")},
                                    console[1], display);
  close(console[1]);
  const std::string temp = temporary_holding(r, 4096);
  EXPECT_FALSE(temp.empty()) << "the export did not reach its first dot";
  kill(pid, signal);
  std::string shown;
  char buf[4096];
  for (ssize_t n; (n = read(console[0], buf, sizeof buf)) > 0;) shown.append(buf, size_t(n));
  close(console[0]);
  EXPECT_EQ(exit_code(pid), code);
  EXPECT_NE(read_file(r.path("errors.txt")).find(std::string("stopped by ") + name),
            std::string::npos)
      << read_file(r.path("errors.txt"));

  EXPECT_EQ(r.dos_files(), before) << "no module, cut or whole";
  EXPECT_TRUE(hidden_files(r).empty()) << "the temporary is removed";
  // The trace shows the moment: the module was created and written, never closed.
  const std::string trace = read_file(r.path("trace.txt"));
  const size_t created = trace.find("ah=3c cx=0020 \"MP#64_1.S3M\" -> 0006");
  ASSERT_NE(created, std::string::npos);
  EXPECT_NE(trace.find("int 21 ah=40 bx=0006", created), std::string::npos);
  EXPECT_EQ(trace.find("int 21 ah=3e bx=0006", created), std::string::npos);
}

TEST_P(faults_signal, MidModuleExportLeavesNoModuleAndTheNextRunWritesIt) {
  const SignalCase& c = GetParam();
  FaultRun r;
  r.put_program();
  stop_mid_module_export(r, c.signal, c.code, c.name, "");

  const Outcome again = r.run("wait 10\n");
  EXPECT_EQ(again.exit_code, 0) << again.errors;
  const auto after = r.dos_files();
  ASSERT_EQ(after.count("MP#64_1.S3M"), 1u);
  FaultRun fresh;
  fresh.put_program();
  write_file(fresh.dos("MP#64.CFG"), kVesaMusicConfig);
  fresh.run("wait 10\n");
  EXPECT_EQ(after.at("MP#64_1.S3M"), read_file(fresh.dos("MP#64_1.S3M"))) << "written whole";
}

// An X server of the test's own (Xvfb), on a display it picks.
struct Xvfb {
  pid_t pid = -1;
  std::string display;
  Xvfb() {
    int fds[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(fds) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
            "1024x768x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buf[32] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n > 0) display = ":" + std::to_string(std::atoi(buf));
  }
  ~Xvfb() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

TEST(faults_signal_window, MidModuleExportInTheWindowEndsTheSameWay) {
  Xvfb x;
  if (x.display.empty()) GTEST_SKIP() << "no Xvfb to open a window on";
  FaultRun r;
  r.put_program();
  stop_mid_module_export(r, SIGTERM, 143, "SIGTERM", x.display);
  EXPECT_EQ(read_file(r.path("errors.txt")).find("no window"), std::string::npos)
      << "the run had its window";
}

const SignalCase kSignals[] = {
    {SIGTERM, 143, "SIGTERM"}, {SIGINT, 130, "SIGINT"}, {SIGHUP, 129, "SIGHUP"}};

INSTANTIATE_TEST_SUITE_P(Signals, faults_signal, testing::ValuesIn(kSignals),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A run whose trace goes to a FIFO: SIGTERM when a line holds `moment`.
struct TracedStop {
  int code = -1;
  bool seen = false;
};

TracedStop stop_at(const FaultRun& r, const std::string& script, const std::string& moment) {
  TracedStop out;
  const std::string fifo = r.path("trace.fifo");
  if (mkfifo(fifo.c_str(), 0600) != 0) return out;
  const int null = open("/dev/null", O_WRONLY);
  const pid_t pid = start_reader(r, script, {"--trace", fifo}, null);
  close(null);
  std::FILE* trace = std::fopen(fifo.c_str(), "r");
  if (!trace) {
    kill(pid, SIGKILL);
    exit_code(pid);
    return out;
  }
  char* line = nullptr;
  size_t cap = 0;
  while (getline(&line, &cap, trace) > 0) {
    if (!out.seen && std::string(line).find(moment) != std::string::npos) {
      out.seen = true;
      kill(pid, SIGTERM);
    }
  }
  std::free(line);
  std::fclose(trace);
  out.code = exit_code(pid);
  return out;
}

// The export chooser from the contents, then its first line (article 24).
constexpr char kExportScript[] =
    "down left\nwait 2s\nup left\nmouse 600 440\nwait 30\n"
    "click left 425 447\nwait 20\nclick left 450 171\nwait 30\n";
// The first-run dialog: music on, the VESA adapter; then the configuration is written.
constexpr char kFirstRunScript[] = "wait 30\nkey i\nwait 10\nkey 1\nwait 90\n";

struct TracedCase {
  const char* name;
  const char* script;
  const char* file;
  bool with_config;
};

void PrintTo(const TracedCase& c, std::ostream* os) {
  *os << c.name;
}

class faults_signal_traced : public testing::TestWithParam<TracedCase> {};

TEST_P(faults_signal_traced, FileIsWholeOrMissingAndNoTemporaryStays) {
  const TracedCase& c = GetParam();
  std::string whole;
  {
    FaultRun full;
    full.put_program();
    if (c.with_config) write_file(full.dos("MP#64.CFG"), kVesaMusicConfig);
    full.run(c.script);
    whole = read_file(full.dos(c.file));
    ASSERT_FALSE(whole.empty()) << "an uninterrupted run writes " << c.file;
  }
  FaultRun r;
  r.put_program();
  if (c.with_config) write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  const TracedStop stop = stop_at(r, c.script, std::string("ah=3c cx=0020 \"") + c.file + "\" -> ");
  ASSERT_TRUE(stop.seen) << "the trace never showed " << c.file << " created";
  EXPECT_EQ(stop.code, 143);
  EXPECT_TRUE(hidden_files(r).empty()) << "the temporary is removed";
  const auto files = r.dos_files();
  if (files.count(c.file)) {
    EXPECT_EQ(files.at(c.file), whole) << c.file << " is cut";
  }
}

const TracedCase kTraced[] = {
    {"Configuration", kFirstRunScript, "MP#64.CFG", false},
    {"ArticleExport", kExportScript, "MP64CIKK.024", true},
};

INSTANTIATE_TEST_SUITE_P(Files, faults_signal_traced, testing::ValuesIn(kTraced),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace faults
