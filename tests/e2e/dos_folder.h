// SPDX-License-Identifier: MIT
// A fresh temporary DOS folder with a reader executable copied in, and headless
// runs of that executable on a script: what a user's folder sees, run by run.
#pragma once
#include <string>
#include <vector>

namespace e2e {

// The folder is removed afterwards unless MP64_E2E_KEEP=1 is set.
class DosFolder {
 public:
  // Copies `exe` into the folder as MP#64.EXE.
  explicit DosFolder(const std::string& exe);
  ~DosFolder();
  DosFolder(const DosFolder&) = delete;
  DosFolder& operator=(const DosFolder&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  bool exists(const std::string& name) const;
  std::string read(const std::string& name) const;  // empty when missing
  void write(const std::string& name, const std::string& bytes) const;

  // Runs the program headless on `script` (written as run.script; shots land
  // in the folder) with host options before it. Returns the exit code, or -1
  // when the process did not end normally. Standard output and error go to
  // console.txt and errors.txt.
  int run(const std::string& script, const std::vector<std::string>& options = {}) const;

 private:
  std::string dir_;
};

}  // namespace e2e
