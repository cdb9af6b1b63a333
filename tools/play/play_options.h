// SPDX-License-Identifier: MIT
// mp64play's command line.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace play {

struct Options {
  std::string module;
  std::string card = "none";  // none, sb, sbpro, sb16, gus
  double seconds = 30;
  std::string wav;       // empty: none
  std::string log_rows;  // empty: none; "-": standard output
};

// nullopt with a message in `error` when the command line is not understood.
std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error);

extern const char kUsage[];

}  // namespace play
