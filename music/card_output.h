// SPDX-License-Identifier: MIT
// The seam between the sequencer and the sound card code: the hooks the player
// operations and player_service call on the card in use.
//
// What the card code may rely on:
// - select_card (music/card_select.cpp) is player_init's card step: it builds
//   the output tables, places the DmaBuffer, runs detection and points
//   MusicState::output at the card's CardOutput (PlayerState::card, stereo and
//   CardState filled). It is the one place the card code is wired in.
// - After each tick the voice records 0 to voice_count - 1 hold the state the
//   outputs read: position (kVoiceOff = silent), position_fraction, step_int,
//   step_fraction, frequency, volume (high byte, 0-64), pan, end,
//   loop_length, sample_flags (a looped sample always has loop_length > 0),
//   sample, setting (bit 7 muted), row_flags (bit 0 is left for the
//   UltraSound update to clear).
// - Sound Blaster: a voice's bytes start at image position sample x 16 and
//   `end` never reaches past the file. `position` itself may lie at or beyond
//   `end` (a sample offset past the end, a resumed tremor): test it before
//   reading a byte. The image is plain RAM at ModuleImage::base
//   (music/module_image.h has bounded readers).
// - UltraSound: load_instrument takes `sample` from the header's double word
//   at 0Ch, which prepare_samples writes (image_put_u32).
#pragma once
#include <cstdint>

struct Program;

namespace music {

// What player_service calls on the card in use. Any hook may be null (does
// nothing). player_init's card step (select_card, music/card_select.cpp)
// points MusicState::output at one of these.
struct CardOutput {
  // player_init, after detection: silence and start the Sound Blaster's
  // blocks, or install the UltraSound's timer routine.
  void (*arm)(Program&) = nullptr;
  // player_load, after the file is read: the UltraSound's sample upload.
  void (*prepare_samples)(Program&) = nullptr;
  // player_start, after the start values: the UltraSound's timer for the tempo.
  void (*start_timer)(Program&) = nullptr;
  // player_start, after init_voices: build_output_table, clear_output.
  void (*prime)(Program&) = nullptr;
  // Frames one player_service call fills (Sound Blaster: one half buffer).
  // 0 or null: each call is exactly one tick.
  uint32_t (*frames_per_call)(const Program&) = nullptr;
  // Mix n frames of the current tick (n at most the frames left in the tick and the call).
  void (*mix)(Program&, uint32_t frames) = nullptr;
  // The end of a player_service call: the half buffer's conversion, or the
  // UltraSound's voice update of the tick.
  void (*finish_call)(Program&) = nullptr;
  // The tempo effect changed samples_per_tick: the UltraSound reprograms its timer.
  void (*tempo_changed)(Program&) = nullptr;
  // The global volume in effect changed at the end of a row.
  void (*global_volume_changed)(Program&) = nullptr;
  // player_stop, after playing is cleared.
  void (*stop)(Program&) = nullptr;
  // player_shutdown.
  void (*shutdown)(Program&) = nullptr;
};

// No card: nothing is installed or played; each player_service call is one
// tick of the sequencer on the player's own clock. Its shutdown puts the timer
// back as the other outputs' do (select_card chooses it when detection finds none).
extern const CardOutput kNoCardOutput;

// The output in use; before select_card has run, one that does nothing at all.
const CardOutput& card_output(const Program& p);

}  // namespace music
