// SPDX-License-Identifier: MIT
// The reader's two operations and the player operations behind them, on the
// standard stand-in PC with its DOS folder.
#include "music/player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/music/music_rig.h"

namespace music::testing {
namespace {

using s3m::note;

// At speed 1 every tick reads a row, so the number of player_service calls is also the number of
// rows stepped.
std::vector<uint8_t> a_module() {
  s3m::Module m = one_channel_module();
  m.speed = 1;
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  return s3m::write_s3m(m);
}

// With music_wanted at 0 both operations return without touching the player. The note table still
// being zero shows that start_music stopped before player_init, not merely before loading.
TEST(music_player, music_switch_off_makes_no_player_call) {
  DosRig rig;
  rig.put_file("MP#64_1.S3M", a_module());
  rig.p->frame.music_wanted = 0;
  start_music(*rig.p, "MP#64_1.S3M");
  EXPECT_FALSE(music_playing(*rig.p));
  EXPECT_FALSE(rig.p->music.player.module.present);
  EXPECT_EQ(rig.p->music.note_table[0x40], 0u);  // player_init did not run
  EXPECT_TRUE(rig.console.empty());
  // Set by hand because start_music left it clear; stop_music must leave it set while the switch
  // is off.
  rig.p->music.music_playing = 1;
  stop_music(*rig.p);
  EXPECT_TRUE(music_playing(*rig.p));
}

TEST(music_player, StartWithoutACardLoadsAndSequencesButDoesNotPlay) {
  DosRig rig;
  rig.put_file("MP#64_1.S3M", a_module());
  start_music(*rig.p, "MP#64_1.S3M");
  EXPECT_TRUE(music_playing(*rig.p));
  EXPECT_EQ(rig.console, "Sorry, no sound card detected\r\n");
  const PlayerState& s = rig.p->music.player;
  EXPECT_EQ(s.card, kCardNone);
  EXPECT_TRUE(s.module.present);
  EXPECT_EQ(s.playing, 0);
  EXPECT_EQ(s.order_index, 0);  // the one foreground service read row 0
  EXPECT_EQ(s.row, 0);
  EXPECT_EQ(rig.p->music.voices[0].note, note(4, 0));
}

// No file is put in the folder, so the load fails. The flag is set all the same, and the stop that
// follows still clears it.
TEST(music_player, MissingFileStillSetsMusicPlaying) {
  DosRig rig;
  start_music(*rig.p, "MP#64_2.S3M");
  EXPECT_TRUE(music_playing(*rig.p));
  EXPECT_FALSE(rig.p->music.player.module.present);
  EXPECT_TRUE(rig.rows.empty());
  stop_music(*rig.p);
  EXPECT_FALSE(music_playing(*rig.p));
}

TEST(music_player, RestartBeginsAtOrderZeroRowZero) {
  DosRig rig;
  rig.put_file("MP#64_1.S3M", a_module());
  start_music(*rig.p, "MP#64_1.S3M");
  // The start read row 0, so 100 more ticks run through the 64-row pattern once and on to row 36
  // of the same single order.
  for (int i = 0; i < 100; ++i) player_service(*rig.p);
  EXPECT_EQ(rig.p->music.player.order_index, 0);
  EXPECT_GT(rig.p->music.player.row, 30);
  stop_music(*rig.p);
  // Cleared so that the log holds just what the second start reads: one row, with the frame count
  // back at 0.
  rig.rows.clear();
  start_music(*rig.p, "MP#64_1.S3M");
  ASSERT_EQ(rig.rows.size(), 1u);
  EXPECT_EQ(rig.rows[0].order_index, 0);
  EXPECT_EQ(rig.rows[0].row, 0);
  EXPECT_EQ(rig.rows[0].frame, 0u);
}

}  // namespace
}  // namespace music::testing
