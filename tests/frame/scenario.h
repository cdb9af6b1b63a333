// SPDX-License-Identifier: MIT
// One run of the real reader executable (the reader's fixture issue) in a
// fresh DOS folder: a headless script, its screenshots, its trace, the files
// it wrote and its exit code.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/frame/png_file.h"

namespace scenario {

// The configuration record's five bytes.
std::string config_bytes(uint8_t adapter, uint8_t music, uint16_t mode, uint8_t hidden);
// A configuration for the default stand-in card (VESA, mode word 4F02h).
std::string vesa_config(uint8_t music = 0, uint8_t hidden = 0);

// The start of a reader scenario with a configuration present: a held button
// skips both title pictures, and the pointer is parked at (600, 440), right of
// the buttons, where it covers nothing a test reads.
inline constexpr char kToContents[] = "down left\nwait 2s\nup left\nmouse 600 440\nwait 10\n";

struct Run {
  int exit_code = -1;
  std::string console;             // what the program wrote to the DOS console
  std::vector<std::string> trace;  // empty unless traced
};

class Scenario {
 public:
  Scenario();
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  const std::string& dir() const { return dir_; }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // The DOS folder's file names besides the program's own files.
  std::vector<std::string> new_files() const;

  // Runs the executable on `script` with host options (`--card none`, ...)
  // before the DOS command line `dos` (none: a plain start).
  Run run(const std::string& script, const std::vector<std::string>& options = {},
          bool traced = true) const;
  Png shot(const std::string& name) const { return read_png(path(name)); }

 private:
  std::string dir_;
};

// The index of the first trace line at or after `from` that starts with
// `prefix`, or -1.
long find_line(const std::vector<std::string>& trace, const std::string& prefix, long from = 0);
// How many trace lines start with `prefix`.
long count_lines(const std::vector<std::string>& trace, const std::string& prefix);
// True when the prefixes occur in this order (each after the previous).
bool in_order(const std::vector<std::string>& trace, const std::vector<std::string>& prefixes);

}  // namespace scenario
