// SPDX-License-Identifier: MIT
// The reader executable's command line: host options (they start with "--"
// and come first), then the words that form the DOS command tail.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "pc/machine_config.h"

namespace host {

struct HostOptions {
  pc::MachineConfig machine;
  bool headless = false;
  std::string script;                // --script FILE
  std::string trace;                 // --trace FILE
  std::string wav;                   // --wav FILE
  std::string out_dir;               // --out-dir DIR: where shots go (default: the DOS folder)
  std::optional<double> time_limit;  // --time-limit SECONDS (virtual); 0 = none
  bool dos_dir_given = false;        // --dos-dir: no per-user folder (host/common/dos_folder.h)
  std::string scale;  // --scale sharp|integer|smooth (the window's); empty: window.conf's
  bool help = false;
  bool version = false;
  // --unpack DIR / --edition DIR [--unlocked]: write the issue out instead of running.
  std::string unpack_dir, edition_dir;
  bool unlocked = false;
};

// Parses argv[1..]; `exe_dir` is the executable's folder, the default DOS
// directory. On a mistake returns nullopt and sets `error`.
std::optional<HostOptions> parse_options(const std::vector<std::string>& args,
                                         const std::string& exe_dir, std::string& error);

// The adapter code of a --svga value: 0 to 22, a menu key 0-9 or A-M, or "vesa".
std::optional<int> parse_svga(const std::string& value);

// The DOS environment of a machine with this card, as its installation sets
// it, then each NAME=VALUE override in order (an empty value removes NAME).
std::vector<std::pair<std::string, std::string>> dos_environment(
    const pc::MachineConfig& machine,
    const std::vector<std::pair<std::string, std::string>>& overrides);

const char* usage_text();

}  // namespace host
