// SPDX-License-Identifier: MIT
// The sequencer: song position, tick timing, voices, and the reading of a
// row's cells. Runs inside player_service, except the start values and
// init_voices, which player_start runs.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// samples_per_tick = (22050 x 5) / (2 x tempo). A tempo of 0 changes nothing.
void compute_tick_length(PlayerState& s);

// Voice records from the module's channel settings; row 254, order 255.
void init_voices(Program& p);

// The next playable order entry, decoded into the PatternBuffer. An order
// list with no playable entry leaves the pattern empty (the song is silent).
void next_order(Program& p);

// Applies the current row's cell of the voice's channel.
void process_cell(Program& p, uint8_t voice);

// Steps 4 to 7 of a cell: note, instrument, volume column, sample start.
// Shared by process_cell and the note delay's tick.
void take_note(Program& p, VoiceState& v, uint8_t note, uint8_t instrument, uint8_t volume,
               bool tone_portamento);

// Step 9: the pitch of the note just taken; with tone portamento (G) the
// note becomes the slide's target. Shared by process_cell and the note delay.
void take_pitch(Program& p, VoiceState& v, bool tone_portamento);

// Step 10: a shadow voice starts 1/64 of the play end further into the sample.
void apply_shadow_offset(VoiceState& v);

// The per-tick handler of every voice with an effect, in voice order.
void run_tick_effects(Program& p);

// Takes instrument n (1-based) from its header: nothing for 0, 255 or the
// voice's own instrument. A header or sample outside the file is silent.
void load_instrument(Program& p, VoiceState& v, uint8_t n);

// One tick of the song (player_service's sequencing step 3).
void begin_tick(Program& p);

}  // namespace music
