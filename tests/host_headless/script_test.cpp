// SPDX-License-Identifier: MIT
// The script language: what each command becomes, and an error with its line
// number for anything else.
#include "host/headless/script.h"

#include <gtest/gtest.h>

namespace {

using host::ScriptStep;
using Kind = ScriptStep::Kind;

// A script that fails to parse is reported here and yields no steps. Callers therefore assert the
// size before they index.
std::vector<ScriptStep> parse(const std::string& text) {
  std::string error;
  auto steps = host::parse_script(text, error);
  EXPECT_TRUE(steps) << error;
  return steps.value_or(std::vector<ScriptStep>{});
}

TEST(host_script, CommandsBecomeSteps) {
  auto s = parse(
      "# a comment\n"
      "\n"
      "wait 3   # three frames\n"
      "wait 250ms\n"
      "wait 2s\n"
      "key Enter\n"
      "key F10\n"
      "key i\n"
      "mouse 312 200\n"
      "down left\n"
      "up right\n"
      "shot out/first.png\n"
      "quit\n");
  ASSERT_EQ(s.size(), 11u);
  EXPECT_EQ(s[0].kind, Kind::Wait);
  // A bare number counts frames of a sixtieth of a second. Multiplying first gives 3 frames as a
  // twentieth of a second, with no rounding of the single frame.
  EXPECT_EQ(s[0].duration, 3 * pc::kSecond / 60);
  EXPECT_EQ(s[0].line, 3);
  EXPECT_EQ(s[1].duration, 250 * pc::kMilli);
  EXPECT_EQ(s[2].duration, 2 * pc::kSecond);
  // A key is the BIOS word: scan code in the high byte, character in the low one. Enter is 1C with
  // 0D; F10 has no character, so its low byte is 0.
  EXPECT_EQ(s[3].key, 0x1C0D);
  EXPECT_EQ(s[4].key, 0x4400);
  EXPECT_EQ(s[5].key, 0x1769);
  EXPECT_EQ(s[6].kind, Kind::Mouse);
  EXPECT_EQ(s[6].x, 312);
  EXPECT_EQ(s[6].y, 200);
  EXPECT_EQ(s[7].kind, Kind::Down);
  EXPECT_EQ(s[7].button, pc::kLeftButton);
  EXPECT_EQ(s[8].kind, Kind::Up);
  EXPECT_EQ(s[8].button, pc::kRightButton);
  EXPECT_EQ(s[9].path, "out/first.png");
  EXPECT_EQ(s[10].kind, Kind::Quit);
  EXPECT_EQ(s[10].line, 13);
}

// A click with a position makes four steps, one without makes three, as the pointer stays where it
// is. A text puts a one-frame wait between characters but none after the last: three characters
// make five steps, one makes one. In all 4 + 3 + 5 + 1 = 13.
TEST(host_script, ClickAndTextExpandIntoTimedSteps) {
  auto s = parse("click right 10 20\nclick left\ntext \"i#\\x82\"\ntext \"ő\"\n");
  const Kind want[] = {Kind::Mouse, Kind::Down, Kind::Wait, Kind::Up,   Kind::Down,
                       Kind::Wait,  Kind::Up,   Kind::Key,  Kind::Wait, Kind::Key,
                       Kind::Wait,  Kind::Key,  Kind::Key};
  ASSERT_EQ(s.size(), std::size(want));
  for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(s[i].kind, want[i]) << i;
  EXPECT_EQ(s[0].x, 10);
  EXPECT_EQ(s[1].button, pc::kRightButton);
  EXPECT_EQ(s[2].duration, host::kClickHold);
  EXPECT_EQ(s[7].key, 0x1769);
  EXPECT_EQ(s[8].duration, host::kFrame);
  EXPECT_EQ(s[9].key, 0x0423) << "# inside a string is a character";
  // A character given by its code has no scan code, so the high byte is 0.
  EXPECT_EQ(s[11].key, 0x0082);
  EXPECT_EQ(s[12].key, 0x0093) << "ő is typed as code page 437's ô";
}

// Some literals are split after a hex escape because C++ would otherwise read on: the b of "boom"
// and the 31 of "31m" are hex digits too. The last row shows a bad word cut to 40 characters,
// "jump" and 36 more, before the dots.
TEST(host_script, ErrorsNameTheLine) {
  struct Case {
    std::string text;
    std::string error_start;
  } cases[] = {
      {"jump 3\n", "line 1: unknown command"},
      {"wait 3\n\nwait\n", "line 3: usage: wait"},
      {"wait 3x\n", "line 1: wait: not a duration"},
      {"wait -1\n", "line 1: wait: not a duration"},
      {"wait 99999999999\n", "line 1: wait: not a duration"},
      {"key\n", "line 1: usage: key"},
      {"key Hyper\n", "line 1: key: unknown key name"},
      {"shot \"\"\n", "line 1: shot: the file name is empty"},
      {"key #\n", "line 1: usage: key"},
      {"key ab\n", "line 1: key: unknown key name"},
      {"text hello\n", "line 1: text: the string goes in double quotes"},
      {"text \"open\n", "line 1: unterminated string"},
      {"text \"\\q\"\n", "line 1: unknown escape"},
      {"text \"\\x4\"\n", "line 1: \\x needs two hex digits"},
      {"text \"\xE2\x82\xAC\"\n", "line 1: a character code page 437"},
      {"mouse 1\n", "line 1: usage: mouse"},
      {"mouse a b\n", "line 1: mouse: X and Y"},
      {"click middle\n", "line 1: click: left or right"},
      {"click left 3\n", "line 1: usage: click"},
      {"down\n", "line 1: usage: down"},
      {"up middle\n", "line 1: up: left or right"},
      {"shot\n", "line 1: usage: shot"},
      {"quit now\n", "line 1: usage: quit"},
      {"# fine\nkey Esc\n  \"quoted\"\n", "line 3: a command expected"},
      // Limits on size: a line, the whole text, the steps a text expands to.
      {"wait 1\n" + std::string(4097, ' ') + "\n", "line 2: longer than 4096 bytes"},
      {std::string(1024 * 1024 + 1, '\n'), "the script is larger than 1048576 bytes"},
      {[] {
         std::string t;
         for (int i = 0; i < 70; ++i) t += "text \"" + std::string(2000, 'a') + "\"\n";
         return t;
       }(),
       "line 66: the script makes more than 262144 steps"},
      // The bytes of a bad word are shown escaped: no terminal control reaches the screen.
      {"\x1b[2J\x07"
       "boom\n",
       "line 1: unknown command: \\x1b[2J\\x07boom"},
      {"key \x9b"
       "31m\n",
       "line 1: key: unknown key name: \\x9b31m"},
      {"jump" + std::string(100, 'x') + "\n",
       "line 1: unknown command: jump" + std::string(36, 'x') + "..."},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(host::parse_script(c.text, error)) << c.text;
    // Only the start is compared, so a message may go on with details that the table leaves out.
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.text << " gave: " << error;
  }
}

}  // namespace
