// SPDX-License-Identifier: MIT
// Notes to periods to playback rates: NoteTable and the two pitch setters.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// The frequency constant: 14,317,056 / period gives the rate in Hz.
constexpr uint32_t kFrequencyConstant = 14317056;
constexpr uint16_t kDefaultC2spd = 8363;

void build_note_table(NoteTable& table);

// NoteTable[note], or 0 for a note byte outside the table.
uint32_t note_value(const Program& p, uint8_t note);

// The voice's C2SPD as a divisor: 0 counts as 8363.
uint16_t c2spd_divisor(const VoiceState& v);

// q = t / c2spd; period = low 16 bits of q; then the rate from the whole of q.
void set_pitch_from_note(VoiceState& v, uint32_t table_value);
// The rate and the 16.16 mixing step for period p (p is not stored). A period
// of 0 has no rate: the voice falls silent.
void set_pitch_from_period(VoiceState& v, uint32_t period);

}  // namespace music
