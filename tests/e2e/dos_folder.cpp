// SPDX-License-Identifier: MIT
#include "tests/e2e/dos_folder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace e2e {

namespace fs = std::filesystem;

// mkdtemp fills in the X's within the string itself, so the template has to be a writable buffer.
// If it fails, dir_ stays empty and the destructor has nothing to remove.
DosFolder::DosFolder(const std::string& exe) {
  std::string tmpl = (fs::temp_directory_path() / "mp64-e2e-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return;
  dir_ = tmpl;
  std::error_code ec;
  fs::copy_file(exe, path("MP#64.EXE"), ec);
  fs::permissions(path("MP#64.EXE"), fs::perms::owner_all, fs::perm_options::add, ec);
}

DosFolder::~DosFolder() {
  // MP64_E2E_KEEP=1 keeps the folder, its script and shots for a look.
  const char* keep = std::getenv("MP64_E2E_KEEP");
  std::error_code ec;
  if (keep != nullptr && std::string(keep) == "1") return;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

bool DosFolder::exists(const std::string& name) const {
  return fs::exists(path(name));
}

std::string DosFolder::read(const std::string& name) const {
  std::ifstream in(path(name), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void DosFolder::write(const std::string& name, const std::string& bytes) const {
  // The temporary stream closes at the end of the statement, so run() has its script on disk
  // before the program starts.
  std::ofstream(path(name), std::ios::binary) << bytes;
}

int DosFolder::run(const std::string& script, const std::vector<std::string>& options) const {
  write("run.script", script);
  std::vector<std::string> args = {path("MP#64.EXE"), "--headless", "--dos-dir", dir_,
                                   "--out-dir",       dir_};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"--script", path("run.script")});

  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(path("console.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(path("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in `args`, which must stay unchanged until execv; the list
    // ends with a null pointer.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied from
    // the test process, and the caller sees 127.
    _exit(127);
  }
  int status = 0;
  // A program ended by a signal has no exit code, so it gives -1, as does a failed fork or wait.
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace e2e
