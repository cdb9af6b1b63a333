// SPDX-License-Identifier: MIT
// The UltraSound as the player's output: the sample upload after a load, the
// timer routine as the tick source, and the voice update once per tick.
#pragma once
#include "base/program.h"
#include "music/card_output.h"

namespace music {

// Walks the instruments in order: every sample (type 1) gets the running card
// address in its header's double word at 0Ch, its bytes made signed in place
// and written to card memory from that address on.
void gus_prepare_samples(Program& p);

// The per-tick update of voices 0 to voice_count - 1.
void gus_update(Program& p);

// player_stop's card part: silence the buffer, stop the song's voices (voice 0 at least).
void gus_stop_voices(Program& p);

extern const CardOutput kGusOutput;

}  // namespace music
