// SPDX-License-Identifier: MIT
#include "music/channel_effects.h"

#include "music/effect_tables.h"
#include "music/effects.h"
#include "music/pitch.h"
#include "music/sequencer.h"

namespace music {

namespace {

int volume_of(const VoiceState& v) {
  return v.volume >> 8;
}

void slide_down(VoiceState& v, int amount) {
  int vol = volume_of(v) - amount;
  v.volume = uint16_t((vol < 0 ? 0 : vol) << 8);
}

void slide_up(VoiceState& v, int amount) {
  int vol = volume_of(v) + amount;
  v.volume = uint16_t((vol > 64 ? 64 : vol) << 8);
}

// The spread fine slide's step: the whole part plus the accumulator's carry.
int spread_step(VoiceState& v) {
  unsigned sum = unsigned(v.slide_accumulator) + v.slide_fraction;
  v.slide_accumulator = uint8_t(sum);
  return v.slide_whole + (sum > 255 ? 1 : 0);
}

// Glissando notes can wander off the table on broken modules; a semitone
// walk never needs more steps than there are note bytes.
constexpr int kGlissandoWalkLimit = 256;

}  // namespace

// --- D: volume slide --------------------------------------------------------

void fine_slide_setup(const PlayerState& s, VoiceState& v) {
  const uint8_t info = v.info;
  if (info == 0x0F || info == 0xF0) return;  // ordinary slides: nothing at tick 0
  uint8_t n;
  if (lo(info) == 0xF) {
    n = hi(info);  // DxF
  } else if (hi(info) == 0xF) {
    n = lo(info);  // DFy
  } else {
    return;
  }
  // A speed of 0 makes rows of 256 ticks (the counter wraps): spread over those.
  const unsigned speed = s.speed ? s.speed : 256;
  v.slide_whole = uint8_t(n / speed);
  v.slide_fraction = uint8_t(((n % speed) * 256) / speed + 1);
  v.slide_accumulator = 0;
  volume_slide(v, info);
}

void volume_slide(VoiceState& v, uint8_t info) {
  if (info <= 0x0F) {
    slide_down(v, lo(info));
  } else if (info == 0xF0) {
    slide_up(v, 15);
  } else if (hi(info) == 0xF) {
    slide_down(v, spread_step(v));
  } else if (lo(info) == 0) {
    slide_up(v, hi(info));
  } else if (lo(info) == 0xF) {
    slide_up(v, spread_step(v));
  } else {
    slide_down(v, lo(info));
  }
}

// --- E, F: portamento -------------------------------------------------------

void portamento(const PlayerState& s, VoiceState& v, uint8_t info, bool up) {
  if (s.tick_counter == s.speed) return;
  uint16_t amount;
  if (info < 0xE0) {
    amount = uint16_t(info * 4);
  } else {
    if (s.tick_counter > 1) return;  // fine and extra fine: the row's last run only
    amount = info < 0xF0 ? lo(info) : uint16_t(lo(info) * 4);
  }
  v.period = up ? uint16_t(v.period - amount) : uint16_t(v.period + amount);
  set_pitch_from_period(v, v.period);
}

// --- G: tone portamento with glissando ------------------------------------

void glissando_step(Program& p, VoiceState& v) {
  uint8_t g = v.previous_note;
  if (g < v.note) {
    g = lo(g) >= 11 ? uint8_t((g & 0xF0) + 0x10) : uint8_t(g + 1);
  } else {
    g = lo(g) == 0 ? uint8_t((g & 0xF0) - 0x10 + 11) : uint8_t(g - 1);
  }
  v.previous_note = g;
  v.glissando_period = uint16_t(note_value(p, g) / c2spd_divisor(v));
}

void tone_portamento(Program& p, VoiceState& v, uint8_t info) {
  const PlayerState& s = p.music.player;
  if (s.tick_counter == s.speed) return;
  if (v.period == v.target_period) return;
  const uint32_t step = uint32_t(info) * 4;
  if (v.period < v.target_period) {
    uint32_t moved = uint32_t(v.period) + step;
    v.period = moved > v.target_period ? v.target_period : uint16_t(moved);
  } else {
    v.period =
        step > uint32_t(v.period - v.target_period) ? v.target_period : uint16_t(v.period - step);
  }
  if (!v.glissando) {
    set_pitch_from_period(v, v.period);
    return;
  }
  // The pitch follows in semitones: it changes only when the slide passes the
  // next glissando note.
  for (int walk = 0; walk < kGlissandoWalkLimit; ++walk) {
    if (v.previous_note == v.note) {
      set_pitch_from_period(v, v.period);
      return;
    }
    if (v.previous_note < v.note) {
      if (v.period > v.glissando_period) return;
    } else {
      if (v.period < v.glissando_period) return;
    }
    glissando_step(p, v);
    set_pitch_from_period(v, v.period);
  }
}

// --- H, U: vibrato ----------------------------------------------------------

void vibrato(VoiceState& v, uint8_t info, int shift) {
  const int w = kWaveforms[v.vibrato_wave & 3][v.vibrato_position & 63];
  v.vibrato_position = uint8_t((v.vibrato_position + hi(info)) & 63);
  const int16_t offset = int16_t(int16_t(w * lo(info)) >> shift);  // arithmetic shift
  set_pitch_from_period(v, uint16_t(v.period + offset));
}

// --- I: tremor --------------------------------------------------------------

void tremor(VoiceState& v) {
  const uint8_t on = hi(v.info), off = lo(v.info);
  if (v.tremor_on < on) {
    ++v.tremor_on;
    return;
  }
  if (v.tremor_on == on) {
    ++v.tremor_on;
    v.tremor_position = v.position;
  }
  v.position = kVoiceOff;
  if (v.tremor_off < off) {
    ++v.tremor_off;
    return;
  }
  v.position = v.tremor_position;  // resumes where it stopped
  v.tremor_on = 0;
  v.tremor_off = 0;
}

// --- J: arpeggio --------------------------------------------------------------

void arpeggio(Program& p, VoiceState& v) {
  if (v.note == 255) return;
  uint8_t offset = 0;
  if (v.arpeggio_step == 0) offset = hi(v.info);
  if (v.arpeggio_step == 1) offset = lo(v.info);
  v.arpeggio_step = v.arpeggio_step >= 2 ? 0 : uint8_t(v.arpeggio_step + 1);
  unsigned semitone = lo(v.note) + offset;
  unsigned octave = hi(v.note);
  if (semitone >= 12) {
    semitone -= 12;
    ++octave;
  }
  const unsigned note = octave * 16 + semitone;
  // A note past octave 9 lies outside the table and has no period: this tick
  // keeps the pitch it had, and the base note comes back at its step.
  const uint32_t value = note < 256 ? note_value(p, uint8_t(note)) : 0;
  if (value / c2spd_divisor(v) == 0) return;
  set_pitch_from_note(v, value);
}

// --- Q: retrigger -------------------------------------------------------------

void retrigger(VoiceState& v) {
  v.retrig_counter = uint8_t(v.retrig_counter - 1);
  if (v.retrig_counter != 0 || v.position == kVoiceOff) return;
  v.row_flags |= kNoteStarts;
  v.retrig_counter = lo(v.info);
  v.position = 0;
  v.volume = uint16_t(retrig_volume(hi(v.info), uint8_t(volume_of(v))) << 8);
}

// --- R: tremolo -------------------------------------------------------------

void tremolo(VoiceState& v) {
  const int w = kWaveforms[v.tremolo_wave & 3][v.tremolo_position & 63];
  v.tremolo_position = uint8_t((v.tremolo_position + hi(v.info)) & 63);
  const int d = int16_t(w * lo(v.info)) >> 6;
  uint8_t vol = uint8_t(v.tremolo_base + d);
  if (vol > 64) vol = (vol & 0x80) ? 0 : 64;  // below 0 wrapped: 0; above 64: 64
  v.volume = uint16_t(vol << 8);
}

// --- SC, SD: note cut and note delay ---------------------------------------

void note_cut(VoiceState& v) {
  v.cut_counter = uint8_t(v.cut_counter - 1);
  if (v.cut_counter == 0) v.position = kVoiceOff;
}

void note_delay(Program& p, VoiceState& v) {
  v.cut_counter = uint8_t(v.cut_counter - 1);
  if (v.cut_counter != 0) return;
  // The held cell takes effect as it would have at tick 0.
  take_note(p, v, v.delayed_note, v.delayed_instrument, v.delayed_volume, false);
  take_pitch(p, v, false);
  apply_shadow_offset(v);
  // The output starts the sample even when the held cell had no note and no
  // new instrument (the card restarts its voice; the mixer goes on as it is).
  v.row_flags |= kNoteStarts;
}

}  // namespace music
