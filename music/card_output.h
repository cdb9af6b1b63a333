// SPDX-License-Identifier: MIT
// The seam between the sequencer and the sound card code: the hooks the player
// operations and player_service call on the card in use.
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
// tick of the sequencer on the player's own clock.
extern const CardOutput kNoCardOutput;

// The output in use (the no-card one while none is chosen).
const CardOutput& card_output(const Program& p);

}  // namespace music
