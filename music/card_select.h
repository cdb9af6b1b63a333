// SPDX-License-Identifier: MIT
// player_init's card step: the output tables, the DMA buffer's place and card
// detection, ending with MusicState::output pointing at the card in use.
#pragma once
#include "base/program.h"

namespace music {

void select_card(Program& p);

}  // namespace music
