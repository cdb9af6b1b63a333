// SPDX-License-Identifier: MIT
#include "music/pitch.h"

namespace music {

namespace {

// Octave 0, semitones C to B.
constexpr uint16_t kPeriods[12] = {1712, 1616, 1524, 1440, 1356, 1280,
                                   1208, 1140, 1076, 1016, 960,  907};

}  // namespace

void build_note_table(NoteTable& table) {
  for (uint32_t octave = 0; octave < 10; ++octave) {
    for (uint32_t semitone = 0; semitone < 16; ++semitone) {
      uint32_t value = 0;
      // The largest product, 1712 x 8363 x 16 = 229,079,296, fits 32 bits. Semitones 12-15 stay 0,
      // which ends in a silent voice. Octave 4, C: shifted by 4 it is 14,317,456, and a c2spd of
      // 8363 divides that to period 1712.
      if (semitone < 12) value = (uint32_t(kPeriods[semitone]) * 8363u * 16u) >> octave;
      table[octave * 16 + semitone] = value;
    }
  }
}

uint32_t note_value(const Program& p, uint8_t note) {
  return note < p.music.note_table.size() ? p.music.note_table[note] : 0;
}

uint16_t c2spd_divisor(const VoiceState& v) {
  return v.c2spd == 0 ? kDefaultC2spd : v.c2spd;
}

void set_pitch_from_note(VoiceState& v, uint32_t table_value) {
  uint32_t q = table_value / c2spd_divisor(v);
  v.period = uint16_t(q);
  set_pitch_from_period(v, q);
}

void set_pitch_from_period(VoiceState& v, uint32_t period) {
  if (period == 0) {
    // No rate for a period of 0 (a note outside the table, a slide to 0).
    v.frequency = 0;
    v.step_int = 0;
    v.step_fraction = 0;
    // Later calls with a nonzero period set the rate but leave the position off.
    v.position = kVoiceOff;
    return;
  }
  v.frequency = kFrequencyConstant / period;
  v.step_int = v.frequency / kMixRate;
  // The remainder is below 22050, so the product fits 32 bits. Period 1712 gives 8362 Hz: step_int
  // 0, fraction 24853.
  v.step_fraction = uint16_t(((v.frequency % kMixRate) * 65536u) / kMixRate);
}

}  // namespace music
