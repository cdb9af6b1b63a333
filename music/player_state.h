// SPDX-License-Identifier: MIT
// The player's variables (PlayerState, voices, module image, card state).
#pragma once
#include <cstdint>

namespace music {

struct MusicState {};

}  // namespace music
