// SPDX-License-Identifier: MIT
// The machine the reader finds: no XMS driver (the one message and the end),
// too little extended memory (a message naming 320 KB and the end), no mouse
// (the keyboard alone), each sound card and none.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/faults/fault_run.h"

namespace faults {
namespace {

FaultRun& started(FaultRun& r) {
  r.put_program();
  write_file(r.dos("MP#64.CFG"), kVesaMusicConfig);
  return r;
}

TEST(faults_machine, NoXmsEndsWithTheMessageAndWritesNothing) {
  FaultRun r;
  started(r);
  const auto before = r.dos_files();
  const Outcome o = r.run("wait 60\nshot end.png\n", {"--no-xms"});
  ASSERT_TRUE(ended_cleanly(o));
  EXPECT_EQ(o.console,
            "Nincs XMS Driver a mem\xA2ri\xA0"
            "ban!\r\n");
  EXPECT_EQ(r.dos_files(), before);
}

TEST(faults_machine, TooLittleXmsEndsInTextModeWithAMessageNaming320Kb) {
  FaultRun r;
  started(r);
  const Outcome none = FaultRun().run("wait 60\n", {"--no-xms"});
  const Outcome o = r.run("wait 60\n", {"--xms-kb", "100"});
  ASSERT_TRUE(ended_cleanly(o));
  EXPECT_EQ(o.exit_code, none.exit_code) << "the return code of the missing driver";
  const std::string message = "Nincs 320 KB szabad XMS mem\xA2ria!\r\n";
  ASSERT_GE(o.console.size(), message.size());
  EXPECT_EQ(o.console.substr(o.console.size() - message.size()), message);
  EXPECT_EQ(r.dos_files().count("MP#64_1.S3M"), 1u) << "the modules came before";
}

TEST(faults_machine, NoMouseTheKeyboardStillBrowses) {
  FaultRun r;
  started(r);
  // The titles run their course; then Enter opens the highlighted article.
  const Outcome o =
      r.run("wait 20s\nshot contents.png\nkey Enter\nwait 60\nshot article.png\nkey Esc\nwait 30\n",
            {"--no-mouse"});
  ASSERT_TRUE(ended_cleanly(o));
  EXPECT_EQ(o.exit_code, 0);
  const Png contents = r.shot("contents.png"), article = r.shot("article.png");
  EXPECT_GT(contents.lit(0, 0, 640, 480), 640 * 480 * 9 / 10);
  EXPECT_GT(article.lit(10, 100, 630, 400), 1000) << "the article's text";
}

struct CardCase {
  const char* card;
  bool sounds;
};

void PrintTo(const CardCase& c, std::ostream* os) {
  *os << c.card;
}

class faults_card : public testing::TestWithParam<CardCase> {};

TEST_P(faults_card, PlaysOrSaysThereIsNoCardAndTheReaderGoesOn) {
  const CardCase& c = GetParam();
  FaultRun r;
  started(r);
  const Outcome o = r.run(std::string(kBrowseScript) + "key F2\nwait 2s\nkey F3\nwait 30\n",
                          {"--card", c.card, "--wav", r.path("music.wav")});
  ASSERT_TRUE(ended_cleanly(o));
  EXPECT_EQ(o.exit_code, 0);
  EXPECT_EQ(o.console.find("Sorry, no sound card detected") != std::string::npos, !c.sounds);
  EXPECT_GT(r.shot("article.png").lit(10, 100, 630, 400), 1000);
  // The WAV file spans the run; without a card it holds only silence.
  const std::string wav = read_file(r.path("music.wav"));
  ASSERT_GT(wav.size(), 10000u);
  const bool sound = wav.find_first_not_of('\x80', 44) != std::string::npos;
  EXPECT_EQ(sound, c.sounds) << "what the card played";
}

INSTANTIATE_TEST_SUITE_P(Cards, faults_card,
                         testing::Values(CardCase{"none", false}, CardCase{"sb", true},
                                         CardCase{"sbpro", true}, CardCase{"sb16", true},
                                         CardCase{"gus", true}),
                         [](const auto& param_info) { return std::string(param_info.param.card); });

}  // namespace
}  // namespace faults
