// SPDX-License-Identifier: MIT
#include "host/common/options.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "host/common/command_tail.h"

namespace host {

namespace {

// Turns the command line into a HostOptions in one pass from left to right, stopping at the first
// mistake with a message in `error`. Host options are read up to a bare "--" or the first word
// that does not start with "--"; what follows becomes the DOS command tail. --env pairs are
// collected on the way and go to dos_environment at the end, once the card is settled. The small
// value parsers return nullopt for bad text and leave the message to parse_options.
bool same_name(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // The cast matters: toupper is undefined for a negative char, which a byte above 127 can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
}

// Takes plain decimal digits, so a sign, a space or "0x" is refused before strtol sees it. Leading
// zeros pass ("007" is 7). The ten-character cap bounds what strtol gets, and the range check
// follows.
std::optional<long> parse_int(const std::string& s, long lo, long hi) {
  if (s.empty() || s.size() > 10) return std::nullopt;
  for (char c : s)
    if (!std::isdigit(uint8_t(c))) return std::nullopt;
  long v = std::strtol(s.c_str(), nullptr, 10);
  if (v < lo || v > hi) return std::nullopt;
  return v;
}

// Matches the exact lower-case word: "GUS" is refused, although parse_svga takes "VESA" in any
// case.
std::optional<pc::CardKind> parse_card(const std::string& s) {
  if (s == "none") return pc::CardKind::None;
  if (s == "sb") return pc::CardKind::Sb;
  if (s == "sbpro") return pc::CardKind::SbPro;
  if (s == "sb16") return pc::CardKind::Sb16;
  if (s == "gus") return pc::CardKind::Gus;
  return std::nullopt;
}

}  // namespace

const char* usage_text() {
  return "usage: MP#64.EXE [host options] [DOS command line words]\n"
         "  --headless           run without a window (also when --script is given)\n"
         "  --script FILE        drive the run from a script (keys, mouse, shots)\n"
         "  --trace FILE         write every service call and port access to FILE\n"
         "  --wav FILE           write what the sound card plays to FILE\n"
         "  --out-dir DIR        folder for script shots (default: the DOS folder)\n"
         "  --dos-dir DIR        the DOS current directory (default: the executable's folder;\n"
         "                       an installed reader's is $XDG_DATA_HOME/mp64)\n"
         "  --dos-command LINE   the whole DOS command line as typed, e.g. \"MP#64.EXE/M\"\n"
         "  --svga CODE          SVGA adapter code 0-22, menu key 0-9/A-M, or vesa (default 1)\n"
         "  --card KIND          none, sb, sbpro, sb16 or gus (default gus)\n"
         "  --env NAME=VALUE     set a DOS environment variable (repeatable; empty value removes)\n"
         "  --no-mouse           no mouse attached (the driver's reset answers 0)\n"
         "  --no-xms             no XMS driver\n"
         "  --xms-kb N           extended memory in KB (default 16384)\n"
         "  --time-limit SECONDS end the run after this much virtual time (default 600 headless; 0 "
         "none)\n"
         "  --scale MODE         the window's scaling: sharp (4:3), integer or smooth\n"
         "                       (default: as window.conf says, else sharp)\n"
         "  --unpack DIR         write the issue as a kit folder into DIR (new or empty)\n"
         "  --edition DIR        write the issue as static web pages into DIR (new or empty)\n"
         "  --unlocked           with --edition: the hidden contents page too\n"
         "  --help, --version\n";
}

// Numbers are tried before letters, so a single digit is its own code. The letters carry on from
// there: "A" or "a" gives 10, "M" gives 10 + 12 = 22, the same codes as typing "10" and "22".
std::optional<int> parse_svga(const std::string& value) {
  if (same_name(value, "vesa")) return 1;
  if (auto n = parse_int(value, 0, 22)) return int(*n);
  if (value.size() == 1) {
    char c = char(std::toupper(uint8_t(value[0])));
    if (c >= 'A' && c <= 'M') return 10 + (c - 'A');
  }
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> dos_environment(
    const pc::MachineConfig& mc,
    const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::pair<std::string, std::string>> env = {{"COMSPEC", "C:\\COMMAND.COM"},
                                                          {"PATH", "C:\\"}};
  char value[64];
  // Stays 0 for no card and for the GUS, and then no BLASTER is set.
  int type = 0;
  switch (mc.card) {
    case pc::CardKind::Sb: type = 3; break;     // Sound Blaster 2.0
    case pc::CardKind::SbPro: type = 4; break;  // Sound Blaster Pro 2
    case pc::CardKind::Sb16: type = 6; break;   // Sound Blaster 16
    default: break;
  }
  if (type) {
    // The port is printed in hex, the rest in decimal: port 0x220, IRQ 7, DMA 1 on an SbPro gives
    // "A220 I7 D1 T4".
    std::snprintf(value, sizeof value, "A%03X I%d D%d T%d", unsigned(mc.sb_port), mc.sb_irq,
                  mc.sb_dma, type);
    env.emplace_back("BLASTER", value);
  }
  if (mc.card == pc::CardKind::Gus) {
    // Port, playback DMA, record DMA, GUS IRQ, MIDI IRQ.
    std::snprintf(value, sizeof value, "%03X,%d,%d,%d,5", unsigned(mc.gus_port), mc.gus_dma,
                  mc.gus_dma, mc.gus_irq);
    env.emplace_back("ULTRASND", value);
  }
  // Overrides apply in order, so the last one for a name wins. A replaced variable keeps its place
  // in the list but takes the override's spelling of the name; a new one goes to the end.
  for (const auto& [name, val] : overrides) {
    bool found = false;
    for (auto it = env.begin(); it != env.end(); ++it) {
      if (!same_name(it->first, name)) continue;
      found = true;
      if (val.empty())
        env.erase(it);
      else
        *it = {name, val};
      // Needed after erase, which invalidates `it`; it also means one entry at most is touched per
      // override.
      break;
    }
    // Removing a name that is not set does nothing, rather than adding an empty variable.
    if (!found && !val.empty()) env.emplace_back(name, val);
  }
  return env;
}

std::optional<HostOptions> parse_options(const std::vector<std::string>& args,
                                         const std::string& exe_dir, std::string& error) {
  HostOptions o;
  o.machine.dos_dir = exe_dir.empty() ? "." : exe_dir;
  std::vector<std::pair<std::string, std::string>> env_overrides;
  // Optional rather than a plain string, so that an empty --dos-command still counts as given.
  std::optional<std::string> typed_line;
  size_t i = 0;
  // Steps `i` onto the value, so the loop's own ++i then moves past it. The value is taken as it
  // stands, even when it starts with "--": "--trace --headless" traces to a file named
  // "--headless".
  auto value_of = [&](const std::string& opt) -> std::optional<std::string> {
    if (i + 1 >= args.size()) {
      error = opt + " needs a value";
      return std::nullopt;
    }
    return args[++i];
  };
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Once a DOS word is met, later options are DOS words too: in "--no-xms FOO --headless" the
    // last word goes to the program.
    if (a.rfind("--", 0) != 0) break;  // the DOS command line starts here
    if (a == "--") {
      // Skips the separator itself, so DOS words that start with "--" can follow it.
      ++i;
      break;
    }
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--no-mouse") {
      o.machine.mouse = false;
    } else if (a == "--no-xms") {
      o.machine.xms = false;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--unlocked") {
      o.unlocked = true;
    } else if (a == "--unpack" || a == "--edition") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      (a == "--unpack" ? o.unpack_dir : o.edition_dir) = *v;
    } else if (a == "--script" || a == "--trace" || a == "--wav" || a == "--out-dir" ||
               a == "--dos-dir" || a == "--dos-command") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      // `a` still names the option here: it refers to the element bound at the top of the loop,
      // not to args[i] after value_of moved on.
      if (a == "--script") o.script = *v;
      if (a == "--trace") o.trace = *v;
      if (a == "--wav") o.wav = *v;
      if (a == "--out-dir") o.out_dir = *v;
      if (a == "--dos-dir") {
        o.machine.dos_dir = *v;
        o.dos_dir_given = true;
      }
      if (a == "--dos-command") typed_line = *v;
    } else if (a == "--scale") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      if (*v != "sharp" && *v != "integer" && *v != "smooth") {
        error = "--scale: sharp, integer or smooth, not " + *v;
        return std::nullopt;
      }
      o.scale = *v;
    } else if (a == "--svga") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      auto code = parse_svga(*v);
      if (!code) {
        error = "--svga: not an adapter code (0-22, 0-9, A-M or vesa): " + *v;
        return std::nullopt;
      }
      o.machine.svga = *code;
    } else if (a == "--card") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      auto card = parse_card(*v);
      if (!card) {
        error = "--card: none, sb, sbpro, sb16 or gus, not " + *v;
        return std::nullopt;
      }
      o.machine.card = *card;
    } else if (a == "--env") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      // Splits at the first "=", so "A=B=C" sets A to "B=C". An empty name is refused, but an
      // empty value passes, since dos_environment reads it as a removal.
      size_t eq = v->find('=');
      if (eq == 0 || eq == std::string::npos) {
        error = "--env: NAME=VALUE expected, not " + *v;
        return std::nullopt;
      }
      env_overrides.emplace_back(v->substr(0, eq), v->substr(eq + 1));
    } else if (a == "--xms-kb") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      auto kb = parse_int(*v, 0, 4 * 1024 * 1024);
      if (!kb) {
        error = "--xms-kb: a number of KB from 0 to 4194304, not " + *v;
        return std::nullopt;
      }
      o.machine.xms_kb = uint32_t(*kb);
    } else if (a == "--time-limit") {
      auto v = value_of(a);
      if (!v) return std::nullopt;
      char* end = nullptr;
      double s = std::strtod(v->c_str(), &end);
      // Written as !(s >= 0) so that NaN, which strtod accepts, is refused as well; infinity fails
      // the upper bound. The check on `end` refuses trailing text such as "10s".
      if (v->empty() || *end != '\0' || !(s >= 0) || s > 1e7) {
        error = "--time-limit: seconds from 0 to 10000000, not " + *v;
        return std::nullopt;
      }
      // A given 0 is stored as a value, which keeps "no limit" apart from an option that was not
      // given.
      o.time_limit = s;
    } else {
      error = "unknown option " + a;
      return std::nullopt;
    }
  }
  // `i` is at the first DOS word, or at args.size() when there is none, which gives an empty list.
  std::vector<std::string> words(args.begin() + long(i), args.end());
  if (typed_line) {
    if (!words.empty()) {
      error = "--dos-command and command line words together";
      return std::nullopt;
    }
    o.machine.command_tail = command_tail_from_typed(*typed_line);
  } else {
    o.machine.command_tail = command_tail_from_words(words);
  }
  // Done after the loop because the card decides BLASTER and ULTRASND: "--env" before "--card"
  // gives the same result as after it.
  o.machine.env = dos_environment(o.machine, env_overrides);
  return o;
}

}  // namespace host
