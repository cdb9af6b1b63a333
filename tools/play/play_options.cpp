// SPDX-License-Identifier: MIT
#include "tools/play/play_options.h"

#include <cstdlib>

namespace play {

// Turns mp64play's argument list into an Options, starting from the struct's defaults and
// overwriting them as arguments are met. The first problem found ends the parse with a message in
// `error`; a repeated option simply takes its last value.
const char kUsage[] =
    "usage: mp64play FILE.S3M [--card none|sb|sbpro|sb16|gus] [--seconds N] [--wav OUT.wav]\n"
    "                [--log-rows OUT.txt]\n";

std::optional<Options> parse_options(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument whatever it looks like, so "--wav -" stores "-". Advancing `i`
    // keeps the main loop from reading the value as an argument of its own.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--card") {
      if (!value(o.card)) return std::nullopt;
      if (o.card != "none" && o.card != "sb" && o.card != "sbpro" && o.card != "sb16" &&
          o.card != "gus") {
        error = "unknown card '" + o.card + "'";
        return std::nullopt;
      }
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      o.seconds = std::strtod(v.c_str(), &end);
      // An unmoved `end` means no number was read, and a remaining character rejects "30s". The
      // negated comparison also catches NaN, which fails every ordering test.
      if (end == v.c_str() || *end != '\0' || !(o.seconds >= 0) || o.seconds > 86400) {
        error = "--seconds wants a number of seconds from 0 to 86400";
        return std::nullopt;
      }
    } else if (a == "--wav") {
      if (!value(o.wav)) return std::nullopt;
    } else if (a == "--log-rows") {
      if (!value(o.log_rows)) return std::nullopt;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      error = "unknown option " + a;
      return std::nullopt;
    } else if (o.module.empty()) {
      o.module = a;
    } else {
      error = "one module file only";
      return std::nullopt;
    }
  }
  if (o.module.empty()) {
    error = "no module file given";
    return std::nullopt;
  }
  return o;
}

}  // namespace play
