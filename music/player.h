// SPDX-License-Identifier: MIT
// The player's face towards the reader (start_music, stop_music) and the five
// player operations behind them. Nothing is reported back: a missing card or
// module leaves the player silent.
#pragma once
#include <string_view>

#include "base/program.h"

namespace music {

// With the configuration's music switch on: player_init, player_load,
// player_start, and music_playing = 1 (also when nothing will sound).
void start_music(Program& p, std::string_view file_name);
// With the music switch on: player_stop, player_shutdown, music_playing = 0.
void stop_music(Program& p);
// The reader's record of whether it started the player.
inline bool music_playing(const Program& p) {
  return p.music.music_playing != 0;
}

// The constant tables, card detection, and the card armed (silent).
void player_init(Program& p);
// Reads the module file whole through DOS from the current folder. The module
// is absent when the file cannot be opened or does not fit the player's memory.
void player_load(Program& p, std::string_view file_name);
// Start values, voices, the first tick; then playing = 1 when a card is present.
void player_start(Program& p);
// playing = 0 first, then the card falls silent.
void player_stop(Program& p);
// Puts back what player_init installed.
void player_shutdown(Program& p);
// One interrupt's worth of music: one tick (UltraSound, no card) or one half
// buffer of frames (Sound Blaster).
void player_service(Program& p);

}  // namespace music
