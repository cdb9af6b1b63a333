// SPDX-License-Identifier: MIT
#include "host/common/run_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

#include "host/common/console_line.h"
#include "host/common/dos_folder.h"
#include "host/common/export_notices.h"
#include "host/common/host_checks.h"
#include "host/common/options.h"
#include "host/common/run_program.h"
#include "host/common/stop_signals.h"
#include "host/headless/headless_host.h"
#include "host/sdl/sdl_host.h"
#include "host/sdl/window_keys.h"
#include "pc/dos/dos_services.h"
#include "pc/power.h"
#include "pc/standard_pc.h"

namespace host {

namespace {

constexpr double kDefaultTimeLimit = 600;  // seconds of virtual time, headless

std::string folder_of(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::path(path);
  if (p.has_parent_path()) return p.parent_path().string();
  return ".";
}

std::string own_executable(const std::string& argv0) {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? argv0 : self.string();
}

}  // namespace

int run_reader(int argc, char** argv, const ProgramEntry& program, const IssueWriter& writer) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return run_reader(args, own_executable(argc > 0 ? argv[0] : ""), program, writer);
}

int run_reader(const std::vector<std::string>& args, const std::string& exe_path,
               const ProgramEntry& program, const IssueWriter& writer) {
  std::string error;
  auto opts = parse_options(args, folder_of(exe_path), error);
  if (!opts) {
    std::fprintf(stderr, "mp64: %s\n%s", error.c_str(), usage_text());
    return kExitUsage;
  }
  if (opts->help) {
    std::fputs(usage_text(), stdout);
    std::fputs(window_keys_text(), stdout);
    return 0;
  }
  if (opts->version) {
    std::printf("MP#64 reader %s\n", MP64_VERSION);
    return 0;
  }
  if (opts->dos_dir_given) {
    const std::string why = check_dos_dir(opts->machine.dos_dir);
    if (!why.empty()) {
      std::fprintf(stderr, "mp64: %s\n", why.c_str());
      return kExitUsage;
    }
  }
  if (!opts->unpack_dir.empty() || !opts->edition_dir.empty()) {
    if (!writer || (!opts->unpack_dir.empty() && !opts->edition_dir.empty())) {
      std::fprintf(stderr, "mp64: %s\n",
                   writer ? "--unpack and --edition: one at a time" : "this reader cannot unpack");
      return kExitUsage;
    }
    // The archive a run would read: MP#64.EXE in the DOS folder, else this file.
    std::string file = exe_path;
    if (opts->dos_dir_given) {
      struct stat st {};
      const std::string in_folder = opts->machine.dos_dir + "/MP#64.EXE";
      if (::lstat(in_folder.c_str(), &st) == 0 && S_ISREG(st.st_mode)) file = in_folder;
    }
    return writer(*opts, file);
  }
  // An installed reader keeps its files in the per-user folder and names
  // the exports it writes there.
  bool per_user = false;
  if (!opts->dos_dir_given) {
    auto folder = prepare_dos_folder(exe_path, error);
    if (!folder) {
      std::fprintf(stderr, "mp64: %s\n", error.c_str());
      return kExitUsage;
    }
    per_user = folder->kind == DosFolderKind::PerUser;
    if (per_user) opts->machine.dos_dir = folder->dir;
  }
  // "MP#64.EXE" reads the running reader when the DOS folder has no such file.
  opts->machine.program_file = exe_path;

  // A window when a display is there and the run is neither --headless nor
  // scripted; otherwise the headless host.
  // No display is said aloud, then the run goes on as --headless with no script.
  bool windowed = false;
  if (!opts->headless && opts->script.empty()) {
    const std::string missing = sdl_display_missing();
    windowed = missing.empty();
    if (!windowed)
      std::fprintf(stderr, "mp64: no display (%s); running headless, as --headless would\n",
                   missing.c_str());
  }
  HeadlessSetup setup;
  if (!opts->script.empty()) {
    auto text = read_script_file(opts->script, error);
    if (!text) {
      std::fprintf(stderr, "mp64: %s\n", error.c_str());
      return kExitUsage;
    }
    auto steps = parse_script(*text, error);
    if (!steps) {
      std::fprintf(stderr, "mp64: %s: %s\n", opts->script.c_str(), error.c_str());
      return kExitUsage;
    }
    setup.steps = std::move(*steps);
    setup.scripted = true;
  }
  // Shots with a relative name go to --out-dir, else the DOS folder, where the
  // run writes its other files (never the folder the script came from).
  setup.shot_dir = !opts->out_dir.empty() ? opts->out_dir : opts->machine.dos_dir;
  for (const ScriptStep& s : setup.steps) {
    if (s.kind != ScriptStep::Kind::Shot) continue;
    const std::string path = s.path[0] == '/' ? s.path : setup.shot_dir + "/" + s.path;
    const std::string why = check_output_path(path, false);
    if (!why.empty()) {
      std::fprintf(stderr, "mp64: script line %d: %s\n", s.line, why.c_str());
      return kExitUsage;
    }
  }
  setup.wav = opts->wav;
  double limit = opts->time_limit.value_or(kDefaultTimeLimit);
  setup.time_limit = pc::Nanos(limit * double(pc::kSecond));
  if (!opts->trace.empty()) {
    const std::string why = check_output_path(opts->trace, false);
    if (!why.empty()) {
      std::fprintf(stderr, "mp64: --trace: %s\n", why.c_str());
      return kExitUsage;
    }
  }

  HeadlessHost headless(std::move(setup));
  if (headless.wav_failed()) {
    std::fprintf(stderr, "mp64: --wav: %s\n", headless.wav_error().c_str());
    return kExitUsage;
  }
  auto m = pc::make_standard_pc(opts->machine);
  if (auto* dos = m->find<pc::DosServices>()) dos->set_console(console_write);
  if (!opts->trace.empty() && !m->trace.open(opts->trace)) {
    std::fprintf(stderr, "mp64: cannot write the trace %s\n", opts->trace.c_str());
    headless.finish(false);
    return kExitUsage;
  }
  // Before the window opens, so that its library leaves these signals to us.
  install_stop_signals();
  std::unique_ptr<pc::Host> window;
  if (windowed) {
    SdlOptions window_options;
    window_options.scale = parse_scale_mode(opts->scale);
    window = make_sdl_host(*m, window_options);
    if (!window) std::fprintf(stderr, "mp64: no window could open; running headless\n");
  }
  std::optional<ExportNotices> notices;
  if (per_user) notices.emplace(opts->machine.dos_dir);
  StopOnSignal host(window ? *window : static_cast<pc::Host&>(headless));
  int code = run_program(*m, host, program);
  const int sig = stop_signal();
  window.reset();
  headless.detach();
  m.reset();  // the machine goes: files the program left open are dropped
  if (notices) notices->stop();
  const bool outputs_whole = headless.finish(sig == 0);
  finish_console();
  if (!outputs_whole)
    std::fprintf(stderr, "mp64: --wav: %s; no sound file was left\n", headless.wav_error().c_str());
  restore_stop_signals();
  std::fflush(stdout);
  if (sig != 0) return 128 + sig;
  if (headless.failed_shots() > 0 || !outputs_whole) return kExitUsage;
  return code;
}

}  // namespace host
