// SPDX-License-Identifier: MIT
// The texts of the reader's side screens that an issue brings: the music
// chooser's menu and the boss screen, a still of an ordinary DOS working
// screen of our own design.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kit {

inline constexpr int kMusicTitleRoom = 39;  // characters after the square and its blank

// 15 lines with CR LF, then NUL: the box, the MUSIC portrait reference and
// the two module rows (`title1`, `title2` are font bytes). Refused when a
// title is wider than the box.
std::vector<uint8_t> make_music_menu(const std::string& title1, const std::string& title2);

// 4,000 bytes: 25 rows of 80 (character, attribute) cells.
std::array<uint8_t, 4000> make_boss_screen();

}  // namespace kit
