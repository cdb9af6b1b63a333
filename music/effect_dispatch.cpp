// SPDX-License-Identifier: MIT
// The effect dispatch: one switch for tick 0 (the song-level effects and the
// channel effects' set-ups) and one for the per-tick runs. M, N, P, W, Y, Z
// and the S sub-effects not listed do nothing.
#include "music/card_output.h"
#include "music/channel_effects.h"
#include "music/effect_tables.h"
#include "music/effects.h"
#include "music/sequencer.h"

namespace music {

namespace {

void pattern_loop(PlayerState& s, const VoiceState& v, uint8_t count) {
  // Counted once per channel: the shadow voice of a pair does not run it.
  if (v.setting & kSettingShadow) return;
  if (count == 0) {  // SB0: the loop starts at this row
    s.loop_row = uint8_t(s.row - 1);
  } else if (s.loop_count <= 127) {
    s.row = s.loop_row;
    s.loop_count = uint8_t(s.loop_count - 1);
  } else if (s.loop_count == kLoopJustEnded) {
    s.loop_count = kLoopIdle;
  } else {  // idle: the loop body plays count + 1 times
    s.loop_count = uint8_t(count - 1);
    s.row = s.loop_row;
    s.loop_count = uint8_t(s.loop_count - 1);
  }
}

void special_tick0(Program& p, VoiceState& v) {
  PlayerState& s = p.music.player;
  const uint8_t y = lo(v.info);
  switch (hi(v.info)) {
    case sfx::kGlissando: v.glissando = y & 1; break;
    case sfx::kFinetune: v.c2spd = kFinetuneTable[y]; break;
    case sfx::kVibratoWave:
      if (!(y & 4)) v.vibrato_position = 0;
      v.vibrato_wave = y & 3;
      break;
    case sfx::kTremoloWave:
      if (!(y & 4)) v.tremolo_position = 0;
      v.tremolo_wave = y & 3;
      break;
    case sfx::kPanning:
      if (s.stereo) v.pan = y;
      break;
    case sfx::kPatternLoop: pattern_loop(s, v, y); break;
    case sfx::kNoteCut: v.cut_counter = y; break;
    case sfx::kNoteDelay: v.cut_counter = y; break;  // the cell itself is held by process_cell
    case sfx::kPatternDelay: s.pattern_delay = y; break;
    default: break;
  }
}

}  // namespace

void run_tick0_effect(Program& p, uint8_t voice) {
  PlayerState& s = p.music.player;
  VoiceState& v = p.music.voices[voice];
  const uint8_t info = v.info;
  switch (v.effect) {
    case fx::kA:  // set speed
      if (info != 0) s.speed = info;
      break;
    case fx::kB:  // position jump: the order before the target, taken at the next row
      s.order_index = uint8_t(info - 1);
      s.row = kRowJumpPending;
      s.break_kind = 1;
      break;
    case fx::kC: {  // pattern break: the target row is written in decimal digits
      unsigned target = hi(info) * 10u + lo(info);
      // No such row (64 included): the next pattern's first, one rule for all.
      if (target > 63) target = 0;
      s.row = uint8_t(target - 1);
      s.break_kind = 2;
      break;
    }
    case fx::kD: fine_slide_setup(s, v); break;
    case fx::kJ: v.arpeggio_step = 0; break;
    case fx::kO:  // sample offset
      v.row_flags |= kStartAtPosition;
      // A sample of no bytes stays off (its note start switched it off).
      v.position = v.end == 0 ? kVoiceOff : uint32_t(info) * 256;
      break;
    case fx::kQ:  // retrigger: a count of 0 drops the effect for the row
      if (lo(info) != 0) {
        v.retrig_counter = lo(info);
      } else {
        v.effect = 0;
      }
      break;
    case fx::kS: special_tick0(p, v); break;
    case fx::kT: {  // tempo; T00 keeps the tempo in effect
      if (info == 0) break;
      s.tempo = info;
      compute_tick_length(s);
      s.samples_left_in_tick = s.samples_per_tick;
      const CardOutput& out = card_output(p);
      if (out.tempo_changed) out.tempo_changed(p);
      break;
    }
    case fx::kV: s.requested_global_volume = info; break;  // applied at the end of the row
    case fx::kX:                                           // panning
      if (s.stereo) {
        int pan = info / 8 - 1;
        v.pan = uint8_t(pan < 0 ? 0 : pan > 15 ? 15 : pan);
      }
      break;
    default: break;
  }
}

void run_tick_effect(Program& p, uint8_t voice) {
  PlayerState& s = p.music.player;
  VoiceState& v = p.music.voices[voice];
  const uint8_t info = v.info;
  switch (v.effect) {
    case fx::kD: volume_slide(v, info); break;
    case fx::kE: portamento(s, v, info, false); break;
    case fx::kF: portamento(s, v, info, true); break;
    case fx::kG: tone_portamento(p, v, info); break;
    case fx::kH: vibrato(v, info, 4); break;
    case fx::kI: tremor(v); break;
    case fx::kJ: arpeggio(p, v); break;
    case fx::kK:  // vibrato with H's parameter, then the slide with K's
      vibrato(v, v.memory[fx::kH - 1], 4);
      volume_slide(v, info);
      break;
    case fx::kL:  // tone portamento with G's parameter, then the slide with L's
      tone_portamento(p, v, v.memory[fx::kG - 1]);
      volume_slide(v, info);
      break;
    case fx::kQ: retrigger(v); break;
    case fx::kR: tremolo(v); break;
    case fx::kS:
      if (hi(info) == sfx::kNoteCut) note_cut(v);
      if (hi(info) == sfx::kNoteDelay) note_delay(p, v);
      break;
    case fx::kU: vibrato(v, info, 6); break;
    default: break;
  }
}

}  // namespace music
