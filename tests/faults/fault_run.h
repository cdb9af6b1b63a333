// SPDX-License-Identifier: MIT
// One headless run of the demo issue's reader in a fresh folder that a test
// has damaged first: exit code, how it ended (signal, hang), the console, the
// screenshots, and the folder's files afterwards.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace faults {

// The demo issue's reader executable.
std::string demo_exe();
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// The configuration record of a VESA card with music on: no first-run dialog.
inline const std::string kVesaMusicConfig{"\x01\x01\x02\x4F\x00", 5};

// Past the titles to the contents, then the first article and back; a shot
// of each ("contents.png", "article.png").
extern const char kBrowseScript[];

struct Outcome {
  int exit_code = -1;  // -1 when the run did not exit by itself
  int signal = 0;      // the signal that ended it, 0 when none
  bool hung = false;   // killed after the wall-clock guard
  std::string console;
  std::string errors;  // standard error
};

struct Png {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;   // palette indices
  std::vector<uint8_t> palette;  // the file's colour map, red, green, blue
  bool empty() const { return pixels.empty(); }
  // Pixels of [x0, x1) x [y0, y1) that are not index 0.
  int lit(int x0, int y0, int x1, int y1) const;
};

class FaultRun {
 public:
  FaultRun();  // a fresh folder holding nothing
  ~FaultRun();
  FaultRun(const FaultRun&) = delete;
  FaultRun& operator=(const FaultRun&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // The DOS folder is this subfolder (made on first use), where the tests put the files.
  std::string dos(const std::string& name = "") const;
  void put_program(const std::string& name = "MP#64.EXE") const;  // the demo executable, unchanged

  // Runs `exe` (default: the demo executable outside the DOS folder) headless
  // on `script` with the DOS folder, shots into dir(), then `options`.
  Outcome run(const std::string& script, const std::vector<std::string>& options = {},
              const std::string& exe = "") const;
  // Runs the demo executable with exactly `args`, output as run() keeps it.
  Outcome exec(const std::vector<std::string>& args) const;
  Png shot(const std::string& name) const;
  // File name -> bytes of every plain file of the DOS folder; directories as "<dir>".
  std::map<std::string, std::string> dos_files() const;

 private:
  Outcome spawn(std::vector<std::string> args) const;
  std::string dir_;
};

// Holds when the run ended by itself, in time, without a signal.
bool ended_cleanly(const Outcome& o);

}  // namespace faults
