// SPDX-License-Identifier: MIT
#include "music/sequencer.h"

#include <algorithm>

#include "music/card_output.h"
#include "music/channel_effects.h"
#include "music/effects.h"
#include "music/module_image.h"
#include "music/pattern_decode.h"
#include "music/pitch.h"

namespace music {

namespace {

constexpr uint8_t kNoteOffOrBeyond = 156;  // 254 note off and every note past the table
// Volumes above 64 (volume column, instrument default) count as 64: the
// outputs' tables have rows for 0 to 64 only.
constexpr uint8_t kMaxVolume = 64;

void reset_voice(VoiceState& v, uint8_t setting) {
  v.setting = setting;
  v.note = 255;
  v.volume = uint16_t(64 << 8);
  v.instrument = 255;
  v.effect = 0;
  v.tremor_on = 0;
  v.tremor_off = 0;
  v.glissando = 0;
  v.position = kVoiceOff;
  v.vibrato_position = 0;
  v.tremolo_position = 0;
  v.tremolo_wave = 0;  // sine
  v.vibrato_wave = 0;
  v.period = 1;
  v.gus_volume = 0;
  v.memory.fill(0);
}

void tell_row(Program& p) {
  const RowObserver& o = p.music.row_observer;
  if (!o.fn) return;
  const PlayerState& s = p.music.player;
  o.fn(o.context, RowEvent{s.order_index, s.pattern, s.row, s.tick_frame});
}

}  // namespace

void compute_tick_length(PlayerState& s) {
  if (s.tempo == 0) return;  // no tick length for tempo 0: the previous one stays
  s.samples_per_tick = (kMixRate * 5) / (2u * s.tempo);
}

void init_voices(Program& p) {
  PlayerState& s = p.music.player;
  s.voice_count = 0;
  s.row = kRowNotStarted;
  s.order_index = kOrderBeforeFirst;
  const uint32_t channels = s.stereo ? kChannels / 2 : kChannels;
  for (uint32_t i = 0; i < channels; ++i) {
    uint8_t setting = channel_setting(p, i);
    VoiceState& v = p.music.voices[s.stereo ? 2 * i : i];
    reset_voice(v, setting);
    if (setting != kSettingUnused) ++s.voice_count;
    if (s.stereo) {
      VoiceState& shadow = p.music.voices[2 * i + 1];
      shadow = v;
      shadow.setting |= kSettingShadow;
      // set_pair_panning: the first voice right, its shadow left
      v.pan = 15;
      shadow.pan = 0;
    }
  }
  if (s.stereo) s.voice_count = uint8_t(s.voice_count * 2);
}

void next_order(Program& p) {
  PlayerState& s = p.music.player;
  const uint16_t count = order_count(p);
  const uint8_t limit = uint8_t(count);
  // Each pass over the list takes at most 256 steps and an end-of-song entry
  // restarts it once; a list that yields no pattern in that many steps has no
  // playable entry at all (only markers, or markers up to an end), and the
  // song is silence instead of an endless search.
  if (s.module.present && count != 0) {
    for (int step = 0; step < 2 * 256 + 2; ++step) {
      s.order_index = uint8_t(s.order_index + 1);
      if (s.order_index >= limit) s.order_index = 0;
      uint8_t entry = order_entry(p, s.order_index);
      if (entry == 254) continue;  // marker
      if (entry == 255) {          // end of song
        if (s.order_index != 0) {
          s.order_index = kOrderBeforeFirst;
          continue;
        }
        entry = 0;
      }
      s.pattern = entry;
      decode_pattern(p, entry);
      return;
    }
  }
  s.pattern = 255;
  p.music.pattern.fill(PatternCell{});
}

void load_instrument(Program& p, VoiceState& v, uint8_t n) {
  if (n == 0 || n == 255 || n == v.instrument) return;
  v.instrument = n;
  const uint32_t h = instrument_header(p, n);
  namespace ins = s3m_instrument;
  const bool is_sample = h != 0 && image_u8(p, h + ins::kType) == 1;
  const uint16_t paragraph = h ? image_u16(p, h + ins::kSamplePointer) : 0;
  const uint32_t data = uint32_t(paragraph) << 4;
  // Sample bytes outside the file are absent: the sample ends where the file
  // does. On the UltraSound the upload has already cut each sample to the
  // bytes in the file and put the card address over the pointer word, so the
  // pointer bounds nothing there.
  uint32_t available = 0;
  if (is_sample && p.music.player.card == kCardGus)
    available = UINT32_MAX;
  else if (is_sample && paragraph != 0 && image_has(p, data, 1))
    available = p.music.player.module.size - data;
  const uint32_t length = std::min(h ? image_u32(p, h + ins::kLength) : 0u, available);
  const uint32_t loop_begin = h ? image_u32(p, h + ins::kLoopBegin) : 0;
  const uint32_t loop_end = h ? image_u32(p, h + ins::kLoopEnd) : 0;

  v.sample =
      p.music.player.card == kCardGus ? (h ? image_u32(p, h + ins::kGusAddress) : 0) : paragraph;
  v.sample_flags = h ? image_u8(p, h + ins::kFlags) : 0;
  const bool looped = v.sample_flags & 1;
  v.end = looped ? std::min(length, loop_end) : length;
  v.loop_length = v.end - loop_begin;
  if (looped && loop_begin >= v.end) {
    // A loop of no bytes (begin at or after the play end) plays as unlooped.
    v.sample_flags = uint8_t(v.sample_flags & ~1);
    v.loop_length = 0;
  }
  v.default_volume = std::min<uint8_t>(h ? image_u8(p, h + ins::kVolume) : 0, kMaxVolume);
  uint16_t c2spd = h ? uint16_t(image_u32(p, h + ins::kC2spd)) : 0;
  v.c2spd = c2spd == 0 ? kDefaultC2spd : c2spd;
}

void take_note(Program& p, VoiceState& v, uint8_t note, uint8_t instrument, uint8_t volume,
               bool tone_portamento) {
  // Step 4: the note.
  if (note != 255) {
    if (note >= kNoteOffOrBeyond) {
      v.position = kVoiceOff;
      v.note = 255;
      return;  // instrument and volume of a note-off cell are ignored
    }
    v.previous_note = v.note;
    v.note = note;
    v.row_flags |= kNoteStarts;
  }
  // Step 5: the instrument.
  if (v.row_flags & kNoteStarts) {
    load_instrument(p, v, instrument != 255 ? instrument : v.instrument);
  } else if (instrument != 255) {
    if (instrument == v.instrument) {
      v.volume = uint16_t(v.default_volume << 8);
    } else {
      v.row_flags |= kNoteStarts;  // the last note starts again with the new sample
      load_instrument(p, v, instrument);
    }
  }
  // Step 6: the volume column.
  if (volume != 255) {
    volume = std::min(volume, kMaxVolume);
    v.volume = uint16_t(volume << 8);
    v.tremolo_base = volume;
  } else if (instrument != 255 && (v.row_flags & kNoteStarts)) {
    v.volume = uint16_t(v.default_volume << 8);
    v.tremolo_base = v.default_volume;
  }
  // Step 7: where the sample starts.
  if (v.row_flags & kNoteStarts) {
    if (tone_portamento && v.period > 1) {
      v.row_flags |= kTonePortamento;
      v.position_fraction = 0;
    } else {
      v.position = 0;
      v.position_fraction = 0;
      if (v.end == 0) v.position = kVoiceOff;  // a sample of no bytes plays nothing
    }
  }
}

void take_pitch(Program& p, VoiceState& v, bool tone_portamento) {
  const uint32_t t = note_value(p, v.note);
  if (tone_portamento) {
    if (v.period <= 1) {  // nothing has sounded on this voice yet
      set_pitch_from_note(v, t);
      v.target_period = v.period;
    } else {
      v.target_period = uint16_t(t / c2spd_divisor(v));
      if (v.glissando) glissando_step(p, v);
    }
  } else if (v.row_flags & kNoteStarts) {
    set_pitch_from_note(v, t);
  }
}

void apply_shadow_offset(VoiceState& v) {
  if (!(v.setting & kSettingShadow)) return;
  if (!(v.row_flags & (kNoteStarts | kStartAtPosition)) || v.position == kVoiceOff) return;
  v.position += v.end / 64;
  v.row_flags |= kStartAtPosition;
}

void process_cell(Program& p, uint8_t voice) {
  PlayerState& s = p.music.player;
  VoiceState& v = p.music.voices[voice];
  const PatternCell c = pattern_cell(p, s.stereo ? voice / 2 : voice, s.cell_row);
  v.row_flags = 0;
  const bool delayed = c.effect == fx::kS && (c.info >> 4) == sfx::kNoteDelay;
  v.effect = 0;
  if (delayed) {
    // The note delay holds back the note, instrument and volume column.
    v.delayed_note = c.note;
    v.delayed_instrument = c.instrument;
    v.delayed_volume = c.volume;
  } else {
    take_note(p, v, c.note, c.instrument, c.volume, c.effect == fx::kG);
  }
  // Step 8: the effect and its tick-0 handler; other effect bytes are no effect.
  if (c.effect >= 1 && c.effect <= 26) {
    v.effect = c.effect;
    apply_effect_memory(v, c.effect, c.info);
    run_tick0_effect(p, voice);
  }
  if (!delayed) take_pitch(p, v, c.effect == fx::kG);
  apply_shadow_offset(v);
}

void run_tick_effects(Program& p) {
  PlayerState& s = p.music.player;
  const uint8_t n = std::min<uint8_t>(s.voice_count, kVoices);
  for (uint8_t v = 0; v < n; ++v)
    if (p.music.voices[v].effect != 0) run_tick_effect(p, v);
}

void begin_tick(Program& p) {
  PlayerState& s = p.music.player;
  s.samples_left_in_tick = s.samples_per_tick;
  s.tick_frame = s.frame_clock;
  run_tick_effects(p);
  s.tick_counter = uint8_t(s.tick_counter - 1);
  if (s.tick_counter != 0) return;

  // A row begins. Rows past 63 (only a stray loop target reaches them) end the
  // pattern as row 63 does; 255 becomes row 0.
  const uint8_t next = uint8_t(s.row + 1);
  if (s.row == kRowJumpPending || next >= kRowsPerPattern) {
    next_order(p);
    s.row = 0;
  } else {
    s.row = next;
  }
  s.break_kind = 0;
  if (s.pattern_delay != 0) {
    s.row = uint8_t(s.row - 1);
    s.pattern_delay = uint8_t(s.pattern_delay - 1);
  } else {
    s.cell_row = s.row;
    tell_row(p);
    const uint8_t n = std::min<uint8_t>(s.voice_count, kVoices);
    for (uint8_t v = 0; v < n; ++v) process_cell(p, v);
  }
  if (s.requested_global_volume != s.global_volume) {
    s.global_volume = s.requested_global_volume;
    const CardOutput& out = card_output(p);
    if (out.global_volume_changed) out.global_volume_changed(p);
  }
  if (s.break_kind == 2) next_order(p);  // row already holds the target row minus 1
  s.tick_counter = s.speed;
}

}  // namespace music
