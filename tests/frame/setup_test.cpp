// SPDX-License-Identifier: MIT
// The XMS check, the configuration file and the first-run dialog: probes,
// messages, the music question and the adapter menu.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/frame/scenario.h"

namespace {

using scenario::count_lines;
using scenario::find_line;
using scenario::in_order;

// These tests type keys into the reader by script and check its start from the outside: the
// interrupt lines of the trace, the console text, the exit code and the five bytes of MP#64.CFG.
// Every test has its own folder, so a run is a first run unless the test writes a configuration or
// an earlier run left one. The constants are whole trace lines; their doubled backslashes are
// there because the trace itself spells bytes above 7Fh as escapes.
constexpr char kNoCardLine[] =
    "int 10 ax=1301 bx=0005 cx=0038 dx=0804 \"Nem tal\\xa0ltam hangk\\xa0rty\\xa0t, \\xa3gyhogy "
    "ez\\xa3ttal nem lesz zene!\"";
constexpr char kGusLine[] =
    "int 10 ax=1301 bx=0005 cx=002a dx=0804 \"Yeeahh! Tal\\xa0ltam egy Gravis UltraSound-ot!\"";
constexpr char kSbLine[] =
    "int 10 ax=1301 bx=0005 cx=0036 dx=0804 \"Tal\\xa0ltam egy Sound Blaster /kompatibilis/ "
    "hangk\\xa0rty\\xa0t!\"";
// cx counts an escaped byte as one character: the question is 20 characters long, which is 0014h.
constexpr char kQuestionLine[] =
    "int 10 ax=1301 bx=0002 cx=0014 dx=0a04 \"Akarsz zen\\x82t? (I/N) \"";

TEST(frame_setup, NoXmsDriverEndsWithTheMessageBeforeTheConfiguration) {
  scenario::Scenario s;
  auto run = s.run("wait 10\n", {"--no-xms"});
  // The literal is split because the b and a of "ban" are hex digits and would otherwise be taken
  // into the escape before them.
  EXPECT_EQ(run.console,
            "Nincs XMS Driver a mem\xA2ri\xA0"
            "ban!\r\n");
  EXPECT_EQ(find_line(run.trace, "int 21 ah=3d \"MP#64.CFG\""), -1);
  EXPECT_EQ(count_lines(run.trace, "int 10"), 0) << "no mode is set";
  ASSERT_FALSE(run.trace.empty());
  // Twelve characters cover the function number alone, so the return code is left open here.
  EXPECT_EQ(run.trace.back().compare(0, 12, "int 21 ah=4c"), 0);
  EXPECT_TRUE(s.new_files().empty());
}

// 100 KB of extended memory: the screen store's block of 320 KB is refused,
// and the reader ends in text mode with a message naming what it needs, with
// the return code of the missing driver.
TEST(frame_setup, TooLittleExtendedMemoryEndsWithAMessageNaming320Kb) {
  scenario::Scenario s;
  s.write("MP#64.CFG", scenario::vesa_config());
  // This untraced run supplies the return code of the missing driver, to compare with the one
  // below.
  auto none = s.run("wait 10\n", {"--no-xms"}, false);
  auto run = s.run("wait 3s\n", {"--xms-kb", "100"});
  EXPECT_EQ(run.console, "Nincs 320 KB szabad XMS mem\xA2ria!\r\n");
  EXPECT_EQ(run.exit_code, none.exit_code);
  EXPECT_NE(run.exit_code, 0);
  const auto& t = run.trace;
  // Function 09h asks for the block with its size in KB in dx: 0140h is 320. The text mode has to
  // come before the message.
  EXPECT_TRUE(in_order(t, {"xms 09 dx=0140", "int 10 ax=0003", "int 21 ah=09", "int 21 ah=4c"}));
  EXPECT_EQ(find_line(t, "int 33 ax=0000"), -1) << "it ends before the mouse and the titles";
}

TEST(frame_setup, FirstRunWithoutACardTellsSoAsksNothingAndWritesMusicOff) {
  scenario::Scenario s;
  // The picture is taken while the chooser still waits; the key 1 then picks the VESA adapter and
  // lets the file be written.
  auto run = s.run("wait 30\nshot setup.png\nkey 1\nwait 30\n", {"--card", "none"});
  const auto& t = run.trace;
  EXPECT_TRUE(in_order(
      t, {"int 10 ax=0012", "int 21 ah=3d \"MP#64.CFG\" -> error 0002", "int 10 ax=0012",
          kNoCardLine, "int 10 ax=1301 bx=0005 cx=0014 dx=0c04 \"DETECTED:           \""}));
  EXPECT_EQ(find_line(t, kQuestionLine), -1);
  EXPECT_EQ(s.read("MP#64.CFG"), scenario::config_bytes(1, 0, 0x4F02, 0));
  // 31h is the character 1 from the chooser. The file is created after that key, gets its five
  // bytes in one write and is closed.
  EXPECT_TRUE(in_order(t, {"int 21 ah=08 -> 31", "int 21 ah=3c cx=0020 \"MP#64.CFG\"",
                           "int 21 ah=40 bx=0005 cx=0005 -> 0005", "int 21 ah=3e bx=0005"}));
  EXPECT_FALSE(s.exists("MP#64_1.S3M")) << "music is off: the modules are not written";
  // The mode 12h screen: the backdrop's colours and the message in colour 5.
  auto shot = s.shot("setup.png");
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(shot.indexed);
  EXPECT_EQ(shot.width, 640);
  // The rectangle is the message's own place in 8 by 16 character cells: row 8 starts at y = 128,
  // column 4 at x = 32, and 56 characters (cx=0038) end at x = 480.
  EXPECT_GT(shot.count(32, 128, 480, 144, 5), 100);
}

// The last character of keys is the one that answers; those before it must be ignored by the
// question.
struct CardCase {
  const char* card;
  const char* message;
  const char* keys;  // typed at the question, one a line
  uint8_t music_wanted;
  friend void PrintTo(const CardCase& c, std::ostream* os) { *os << c.card; }
};

class frame_setup_card : public ::testing::TestWithParam<CardCase> {};

TEST_P(frame_setup_card, AFoundCardIsToldAndOnlyIOrNAnswerTheQuestion) {
  const CardCase& c = GetParam();
  scenario::Scenario s;
  std::string script = "wait 30\n";
  // Each character becomes its own key line: "xY7N" types x, Y, 7 and N, and only N is an answer.
  // Y is not a yes, so that case expects music off.
  for (const char* k = c.keys; *k; ++k) script += std::string("key ") + *k + "\nwait 3\n";
  script += "key 1\nwait 30\n";
  auto run = s.run(script, {"--card", c.card});
  const auto& t = run.trace;
  // Function 0Ch with al=00 empties the keyboard buffer, so a key typed before the question cannot
  // answer it.
  EXPECT_TRUE(in_order(t, {c.message, kQuestionLine, "int 21 ax=0c00", "int 16 ah=00"}));
  EXPECT_EQ(find_line(t, kNoCardLine), -1);
  // Port 216h would be the reset port of a Sound Blaster at base 210h; a found GUS must keep the
  // reader from writing there.
  if (std::string(c.card) == "gus") {
    EXPECT_EQ(find_line(t, "outb 0216 01"), -1) << "no SB probe";
  }
  const std::string cfg = s.read("MP#64.CFG");
  // The size is asserted first because the next check indexes into the record.
  ASSERT_EQ(cfg.size(), 5u);
  EXPECT_EQ(uint8_t(cfg[1]), c.music_wanted);
  EXPECT_EQ(s.exists("MP#64_1.S3M"), c.music_wanted == 1);
  EXPECT_EQ(s.exists("MP#64_2.S3M"), c.music_wanted == 1);
}

INSTANTIATE_TEST_SUITE_P(Cards, frame_setup_card,
                         ::testing::Values(CardCase{"gus", kGusLine, "i", 1},
                                           CardCase{"gus", kGusLine, "xY7N", 0},
                                           CardCase{"sb", kSbLine, "qI", 1},
                                           CardCase{"sb16", kSbLine, "n", 0}));

// The keys are separated by spaces, since names such as Home and Space are longer than one
// character.
struct MenuCase {
  const char* keys;  // typed in the chooser, one a line; the last one chooses
  uint8_t code;
  uint16_t mode;
  friend void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.keys; }
};

class frame_adapter_menu : public ::testing::TestWithParam<MenuCase> {};

TEST_P(frame_adapter_menu, TheKeyAloneDecidesTheAdapterCodeAndModeWord) {
  const MenuCase& c = GetParam();
  scenario::Scenario s;
  std::string script = "wait 30\n";
  // Each pass cuts off one key name. "N z Space / 2" gives five keys, of which the first four must
  // be ignored; after the last one no space is found, k becomes empty and the loop ends.
  for (std::string k = c.keys; !k.empty();) {
    const size_t space = k.find(' ');
    script += "key " + k.substr(0, space) + "\nwait 3\n";
    k = space == std::string::npos ? "" : k.substr(space + 1);
  }
  script += "wait 10\n";
  s.run(script, {"--card", "none"}, false);
  EXPECT_EQ(s.read("MP#64.CFG"), scenario::config_bytes(c.code, 0, c.mode, 0)) << c.keys;
}

INSTANTIATE_TEST_SUITE_P(Keys, frame_adapter_menu,
                         ::testing::Values(MenuCase{"0", 0, 0x005F}, MenuCase{"9", 9, 0x002E},
                                           MenuCase{"A", 10, 0x005F}, MenuCase{"b", 11, 0x002E},
                                           MenuCase{"I", 18, 0x0059}, MenuCase{"i", 18, 0x0059},
                                           MenuCase{"M", 22, 0x005E}, MenuCase{"m", 22, 0x005E},
                                           MenuCase{"Home", 16, 0x0069},
                                           MenuCase{"Right", 22, 0x005E},
                                           MenuCase{"N z Space / 2", 2, 0x005D}));

TEST(frame_setup, EscInTheChooserEndsInTextModeWithoutAFile) {
  scenario::Scenario s;
  auto run = s.run("wait 30\nkey Esc\nwait 30\n", {"--card", "none"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_FALSE(s.exists("MP#64.CFG"));
  const auto& t = run.trace;
  ASSERT_GE(t.size(), 3u);
  // Counting from the end proves that nothing, a file write included, comes between the Esc key
  // (1Bh) and the exit.
  EXPECT_EQ(t[t.size() - 3], "int 21 ah=08 -> 1b");
  EXPECT_EQ(t[t.size() - 2], "int 10 ax=0003");
  EXPECT_EQ(t[t.size() - 1], "int 21 ah=4c al=00");
  // The next run asks again.
  auto again = s.run("wait 30\n", {"--card", "none"});
  EXPECT_GE(find_line(again.trace, kNoCardLine), 0);
}

TEST(frame_setup, LaterRunsReadTheFileAndSkipTheDialog) {
  scenario::Scenario s;
  // The first key answers the music question with yes and the second picks the adapter, so this
  // run leaves both the configuration and the modules for the next one.
  s.run("wait 30\nkey i\nwait 3\nkey 1\nwait 30\n", {"--card", "gus"}, false);
  ASSERT_EQ(s.read("MP#64.CFG"), scenario::config_bytes(1, 1, 0x4F02, 0));
  auto run = s.run("wait 30\n", {"--card", "gus"});
  const auto& t = run.trace;
  EXPECT_EQ(count_lines(t, "int 10 ax=1301"), 0);
  EXPECT_EQ(find_line(t, "int 21 ah=3c cx=0020 \"MP#64.CFG\""), -1);
  EXPECT_EQ(find_line(t, "int 21 ah=3c"), -1) << "the modules exist: nothing is written";
  // The stored adapter 1 and mode word 4F02h show up at the end as the VESA call that sets mode
  // 101h, after the module file has been opened.
  EXPECT_TRUE(
      in_order(t, {"int 10 ax=0012", "int 21 ah=3d \"MP#64.CFG\"",
                   "int 21 ah=3f bx=0005 cx=0005 -> 0005", "int 21 ah=3e bx=0005", "int 10 ax=0012",
                   "int 21 ah=3d \"MP#64_1.S3M\"", "int 10 ax=4f02 bx=0101"}));
}

// A file cut short holds no answers (mode word 0 would set a text mode): it
// counts as no file, and the dialog asks again and writes it whole.
TEST(frame_setup, AShortFileIsNoFileAndTheDialogAsksAgain) {
  scenario::Scenario s;
  // The length is given because a plain literal would end at its zero byte and leave three bytes
  // instead of four.
  s.write("MP#64.CFG", std::string("\x05\x01\x5F\x00", 4));
  auto run = s.run("wait 30\nkey 1\nwait 30\n", {"--card", "none"});
  const auto& t = run.trace;
  // The read asks for five bytes and gets four. The file is closed again before the dialog starts,
  // and a new one is created at the end.
  EXPECT_TRUE(
      in_order(t, {"int 21 ah=3d \"MP#64.CFG\"", "int 21 ah=3f bx=0005 cx=0005 -> 0004",
                   "int 21 ah=3e bx=0005", kNoCardLine, "int 21 ah=3c cx=0020 \"MP#64.CFG\""}));
  EXPECT_EQ(find_line(t, "int 10 ax=0000"), -1) << "mode word 0 is never set";
  EXPECT_EQ(s.read("MP#64.CFG"), scenario::config_bytes(1, 0, 0x4F02, 0));
}

// A five-byte record is taken as it is, without any test (mode word 0 too).
TEST(frame_setup, AFiveByteRecordIsTakenAsItIs) {
  scenario::Scenario s;
  s.write("MP#64.CFG", std::string("\x05\x00\x00\x00\x00", 5));
  // A card is present here, so the missing module access below can only come from the music byte 0
  // in the record.
  auto run = s.run("wait 30\n", {"--card", "gus"});
  const auto& t = run.trace;
  const long read = find_line(t, "int 21 ah=3f bx=0005 cx=0005 -> 0005");
  ASSERT_GE(read, 0);
  EXPECT_EQ(count_lines(t, "int 10 ax=1301"), 0);
  EXPECT_EQ(find_line(t, "int 21 ah=3d \"MP#64_1.S3M\""), -1) << "music_wanted 0";
  // The search starts at the read, so the mode set it finds is one made after the record was
  // loaded.
  EXPECT_GT(find_line(t, "int 10 ax=0000", read), read);
  EXPECT_EQ(s.read("MP#64.CFG").size(), 5u) << "never rewritten";
}

}  // namespace
