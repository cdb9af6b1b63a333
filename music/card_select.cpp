// SPDX-License-Identifier: MIT
// Until the card code is wired in here (detect_card with the Sound Blaster and
// UltraSound outputs), every machine has no card: the player reports so and
// stays silent.
#include "music/card_select.h"

#include "frame/dos_calls.h"
#include "music/card_output.h"

namespace music {

void select_card(Program& p) {
  p.music.player.card = kCardNone;
  p.music.output = &kNoCardOutput;
  frame::dos::print(p.m, "Sorry, no sound card detected\r\n");
}

}  // namespace music
