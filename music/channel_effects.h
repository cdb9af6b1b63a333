// SPDX-License-Identifier: MIT
// The per-voice effects: slides, portamentos, vibrato, tremor, arpeggio,
// retrigger, tremolo, note cut and delay. Each works on one voice record; x is
// the info's high nibble, y its low nibble.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// D tick 0: spreads a fine slide (DxF, DFy) over the row, then slides once.
void fine_slide_setup(const PlayerState& s, VoiceState& v);
// The D per-tick slide, also used by K and L.
void volume_slide(VoiceState& v, uint8_t info);
// E (down) and F (up).
void portamento(const PlayerState& s, VoiceState& v, uint8_t info, bool up);
// G, also the portamento half of L.
void tone_portamento(Program& p, VoiceState& v, uint8_t info);
// The glissando note moves one semitone towards `note`.
void glissando_step(Program& p, VoiceState& v);
// H (shift 4) and U (shift 6), also the vibrato half of K.
void vibrato(VoiceState& v, uint8_t info, int shift);
void tremor(VoiceState& v);
void arpeggio(Program& p, VoiceState& v);
void retrigger(VoiceState& v);
void tremolo(VoiceState& v);
// SCy per tick.
void note_cut(VoiceState& v);
// SDy per tick: the held note takes effect when the counter runs out.
void note_delay(Program& p, VoiceState& v);

}  // namespace music
