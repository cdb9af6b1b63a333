// SPDX-License-Identifier: MIT
// The reader's command line: host options first, the DOS command tail from
// the rest as DOS forms it, adapter codes, the card's environment variables.
#include "host/common/options.h"

#include <gtest/gtest.h>

#include "host/common/command_tail.h"

namespace {

using Args = std::vector<std::string>;

// A refused command line fails the test here but doesn't stop it: default options come back, so
// the caller's own checks still run. The fixed folder stands for the one holding the executable,
// which the default DOS directory is compared with further down.
host::HostOptions parse(const Args& args) {
  std::string error;
  auto o = host::parse_options(args, "/opt/mp64", error);
  EXPECT_TRUE(o) << error;
  return o.value_or(host::HostOptions{});
}

// The name must match in case too, which lets a test tell "blaster" from "BLASTER". A missing name
// gives "(unset)", so it can't be confused with a variable that is present but empty.
std::string env_value(const host::HostOptions& o, const std::string& name) {
  for (const auto& [n, v] : o.machine.env)
    if (n == name) return v;
  return "(unset)";
}

// Each DOS word brings one space before it, so no words give an empty tail and A, B give " A B".
// Host options are taken only up to the first DOS word: after M, --no-mouse is plain text for the
// program. A leading "--" ends them by hand and is itself left out, so "--M" can reach DOS.
TEST(host_options, CommandTailAsDosFormsIt) {
  struct Case {
    Args args;
    std::string tail;
  } cases[] = {
      {{}, ""},
      {{"M"}, " M"},
      {{"m"}, " m"},
      {{"/M"}, " /M"},
      {{"--no-mouse", "M"}, " M"},
      {{"A", "B"}, " A B"},
      {{"M", "--no-mouse"}, " M --no-mouse"},  // options end where the DOS words begin
      {{"--", "--M"}, " --M"},
  };
  for (const Case& c : cases) EXPECT_EQ(parse(c.args).machine.command_tail, c.tail);
}

// Here the tail is whatever follows the program name, character for character. Blanks before the
// name go, but the two after it stay, giving "  M", and "/M" or ",M" gets no space added. The
// direct call and --dos-command must agree.
TEST(host_options, TypedCommandLineSplitsAtTheProgramName) {
  struct Case {
    const char* typed;
    const char* tail;
  } cases[] = {
      {"MP#64.EXE M", " M"}, {"MP#64.EXE/M", "/M"},     {"MP#64.EXE /M", " /M"},
      {"MP#64.EXE", ""},     {"  MP#64.EXE  M", "  M"}, {"MP#64.EXE,M", ",M"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(host::command_tail_from_typed(c.typed), c.tail) << c.typed;
    EXPECT_EQ(parse({"--dos-command", c.typed}).machine.command_tail, c.tail) << c.typed;
  }
}

// Numbers and letters name the same codes: letters carry on from 10 at A, so M is 22, the highest
// code accepted here, and N would be 23, refused like the number itself. Case doesn't matter.
TEST(host_options, AdapterCodes) {
  struct Case {
    const char* value;
    int code;  // -1: refused
  } cases[] = {{"0", 0},  {"1", 1}, {"22", 22}, {"vesa", 1}, {"VESA", 1}, {"A", 10}, {"m", 22},
               {"M", 22}, {"9", 9}, {"23", -1}, {"N", -1},   {"", -1},    {"-1", -1}};
  for (const Case& c : cases) EXPECT_EQ(host::parse_svga(c.value).value_or(-1), c.code) << c.value;
}

// A card sets one of the two variables or neither, so both are checked for each. The three Sound
// Blaster rows differ only in the T field.
TEST(host_options, CardSetsTheEnvironmentAsItsInstallationWould) {
  struct Case {
    const char* card;
    const char* blaster;
    const char* ultrasnd;
  } cases[] = {
      {"gus", "(unset)", "240,1,1,11,5"},    {"sb", "A220 I5 D1 T3", "(unset)"},
      {"sbpro", "A220 I5 D1 T4", "(unset)"}, {"sb16", "A220 I5 D1 T6", "(unset)"},
      {"none", "(unset)", "(unset)"},
  };
  for (const Case& c : cases) {
    auto o = parse({"--card", c.card});
    EXPECT_EQ(env_value(o, "BLASTER"), c.blaster) << c.card;
    EXPECT_EQ(env_value(o, "ULTRASND"), c.ultrasnd) << c.card;
  }
  EXPECT_EQ(env_value(parse({}), "ULTRASND"), "240,1,1,11,5") << "gus is the default";
}

// Names are matched without regard to case, and an empty value removes the variable.
TEST(host_options, EnvOverridesAddsAndRemoves) {
  auto o = parse(
      {"--card", "sb16", "--env", "blaster=A240 I7 D3 T6", "--env", "X=1", "--env", "COMSPEC="});
  EXPECT_EQ(env_value(o, "blaster"), "A240 I7 D3 T6") << "replaces BLASTER in place, as spelled";
  // The lookup is exact, so this shows that the old entry is gone and not merely hidden behind the
  // new one.
  EXPECT_EQ(env_value(o, "BLASTER"), "(unset)");
  EXPECT_EQ(env_value(o, "X"), "1");
  EXPECT_EQ(env_value(o, "COMSPEC"), "(unset)");
}

TEST(host_options, MachineAndRunOptions) {
  auto o = parse({"--headless", "--script", "s.txt", "--trace", "t.txt", "--wav", "w.wav",
                  "--dos-dir", "/data", "--svga", "F", "--no-mouse", "--no-xms", "--xms-kb", "512",
                  "--time-limit", "2.5", "--out-dir", "shots"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.script, "s.txt");
  EXPECT_EQ(o.trace, "t.txt");
  EXPECT_EQ(o.wav, "w.wav");
  EXPECT_EQ(o.machine.dos_dir, "/data");
  // The letter form again: F is 10 + 5.
  EXPECT_EQ(o.machine.svga, 15);
  EXPECT_FALSE(o.machine.mouse);
  EXPECT_FALSE(o.machine.xms);
  EXPECT_EQ(o.machine.xms_kb, 512u);
  EXPECT_DOUBLE_EQ(o.time_limit.value_or(0), 2.5);
  EXPECT_EQ(o.out_dir, "shots");
  EXPECT_EQ(parse({}).machine.dos_dir, "/opt/mp64") << "the executable's folder by default";
}

// Each row is a whole argument list. The last one is refused because the command line was already
// given in full as one typed string, which leaves no place for a separate M.
TEST(host_options, MistakesAreReported) {
  const Args bad[] = {
      {"--frobnicate"},       {"--script"},
      {"--svga", "Z"},        {"--card", "adlib"},
      {"--env", "NOEQUALS"},  {"--env", "=x"},
      {"--xms-kb", "lots"},   {"--time-limit", "-1"},
      {"--time-limit", "1x"}, {"--dos-command", "MP#64.EXE", "M"},
  };
  for (const Args& args : bad) {
    // A fresh string for each row, so a message left by the row before can't satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(host::parse_options(args, ".", error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

}  // namespace
