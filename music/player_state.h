// SPDX-License-Identifier: MIT
// The player's variables: PlayerState with the song position and timing, the
// 32 voice records, the module image, the decoded pattern, the note table and
// the card side's state. One MusicState per running program.
#pragma once
#include <array>
#include <cstdint>

#include "pc/regs.h"

struct Program;

namespace music {

struct CardOutput;  // music/card_output.h

// --- card kinds (PlayerState::card) ---------------------------------------
using CardType = uint8_t;  // the player's card byte
constexpr CardType kCardGus = 0;
constexpr CardType kCardSb = 1;
constexpr CardType kCardNone = 255;

// The mixing rate the pitch steps and the tick length are computed for.
constexpr uint32_t kMixRate = 22050;
constexpr uint32_t kVoices = 32;
constexpr uint32_t kChannels = 32;
constexpr uint32_t kRowsPerPattern = 64;

// VoiceState::position of a voice that does not play.
constexpr uint32_t kVoiceOff = 0xFFFFFFFFu;

// --- song position markers (PlayerState::row, order_index, loop_count) -----
constexpr uint8_t kRowNotStarted = 254;
constexpr uint8_t kRowJumpPending = 253;
constexpr uint8_t kRowBeforeFirst = 255;
constexpr uint8_t kOrderBeforeFirst = 255;
constexpr uint8_t kLoopIdle = 254;
constexpr uint8_t kLoopJustEnded = 255;

// VoiceState::row_flags
constexpr uint8_t kNoteStarts = 0x01;       // the output (re)starts the sample
constexpr uint8_t kTonePortamento = 0x02;   // do not restart: the sample goes on
constexpr uint8_t kStartAtPosition = 0x04;  // start from `position` (offset, shadow)

// VoiceState::setting
constexpr uint8_t kSettingUnused = 255;
constexpr uint8_t kSettingMuted = 0x80;
constexpr uint8_t kSettingShadow = 0x40;

// The module file, held whole in the machine's conventional memory (the S3M
// way: paragraph pointers are offsets of 16 bytes from the image's start).
struct ModuleImage {
  bool present = false;
  uint32_t base = 0;      // linear address of the image's first byte
  uint32_t size = 0;      // bytes read from the file; everything beyond reads as absent
  uint32_t capacity = 0;  // the memory the player has for it
};

// One cell of a decoded pattern; 255 in a byte: the pattern gives nothing for it.
struct PatternCell {
  uint8_t note = 255;
  uint8_t instrument = 255;
  uint8_t volume = 255;
  uint8_t effect = 255;
  uint8_t info = 255;
};

// 32 channels x 64 rows, channel-major: cell (c, r) is element c x 64 + r.
using PatternBuffer = std::array<PatternCell, kChannels * kRowsPerPattern>;

// Indexed by an S3M note byte (high nibble octave, low nibble semitone).
using NoteTable = std::array<uint32_t, 160>;

struct VoiceState {
  uint32_t sample = 0;  // GUS: address in card memory; SB: paragraph of the bytes in the image
  uint32_t step_int = 0;
  uint32_t tremor_position = 0;
  uint32_t position = kVoiceOff;
  uint32_t loop_length = 0;
  uint32_t end = 0;
  uint8_t pan = 0;  // 0 full left .. 15 full right (stereo)
  uint32_t frequency = 0;
  uint16_t position_fraction = 0;
  uint16_t c2spd = 0;
  uint16_t volume = 0;  // 0-64 in the high byte
  uint16_t period = 0;
  uint16_t target_period = 0;
  uint16_t step_fraction = 0;
  uint16_t glissando_period = 0;
  uint16_t tremolo_wave = 0;
  uint16_t vibrato_wave = 0;
  uint8_t sample_flags = 0;  // bit 0 looped
  uint8_t tremolo_base = 0;
  uint8_t retrig_counter = 0;
  uint8_t arpeggio_step = 0;
  uint8_t info = 0;
  uint8_t glissando = 0;
  uint8_t cut_counter = 0;
  uint8_t vibrato_position = 0;
  uint8_t row_flags = 0;
  uint8_t tremolo_position = 0;
  uint8_t tremor_on = 0;
  uint8_t tremor_off = 0;
  uint8_t note = 255;
  uint8_t default_volume = 0;
  uint8_t effect = 0;  // 1-26 = A-Z, 0 none
  uint8_t instrument = 255;
  uint8_t previous_note = 255;
  uint8_t setting = kSettingUnused;
  uint8_t gus_volume = 0;
  uint8_t slide_whole = 0;
  uint8_t slide_fraction = 0;
  uint8_t slide_accumulator = 0;
  std::array<uint8_t, 26> memory{};  // last info of each effect A-Z
  // The note, instrument and volume column a note delay (SDy) holds back
  // until its tick: kept here because a break in the same row replaces the
  // decoded pattern before the delay runs out.
  uint8_t delayed_note = 255;
  uint8_t delayed_instrument = 255;
  uint8_t delayed_volume = 255;
};

struct PlayerState {
  CardType card = kCardNone;
  uint8_t stereo = 1;   // on for the GUS and a stereo Sound Blaster
  uint8_t playing = 0;  // while 1 the interrupt routine calls player_service
  // The processor timing of player_init: passes through one BIOS tick and the
  // rate they suggest (22050 or 11100). Kept, not applied.
  uint32_t timing_passes = 0;
  uint16_t measured_mix_rate = 0;
  ModuleImage module;

  uint8_t order_index = kOrderBeforeFirst;
  uint8_t row = kRowNotStarted;
  uint8_t tick_counter = 0;
  uint8_t speed = 6;
  uint8_t tempo = 125;
  uint32_t samples_per_tick = 441;
  uint32_t samples_left_in_tick = 0;
  uint8_t global_volume = 64;
  uint8_t requested_global_volume = 64;
  uint8_t master_volume = 0;
  uint8_t voice_count = 0;
  uint8_t break_kind = 0;  // 1 after B, 2 after C in this row
  uint8_t pattern_delay = 0;
  uint8_t loop_row = 0;
  uint8_t loop_count = kLoopIdle;

  // The pattern number the PatternBuffer holds (255: none, the song is silent).
  uint8_t pattern = 255;
  // The row whose cells are read: fixed when the row begins, so that a jump,
  // break or loop in one voice's cell leaves the later voices' cells in place.
  uint8_t cell_row = 0;
  // The player's own clock: frames (at 22050 a second) of all ticks so far,
  // counted from samples_per_tick, and the frame at which the current tick began.
  uint64_t frame_clock = 0;
  uint64_t tick_frame = 0;
};

// ---------------------------------------------------------------------------
// Card side. Filled by card detection and the Sound Blaster, UltraSound and
// timer code (music/detect_*, sb_*, gus_*, timer_*); the sequencer never reads
// it. The tables are built once in player_init.
struct CardState {
  // Detection results.
  uint16_t gus_port = 0;  // 0: no GUS
  uint16_t sb_port = 0;
  uint8_t sb_irq = 0;
  uint8_t sb_dma = 0;
  uint8_t probe_seen = 0;  // set by the detection's probe interrupt routine

  // Sound Blaster output.
  uint32_t dma_area = 0;       // linear address of the 4096-byte area the buffer lies in
  uint32_t dma_buffer = 0;     // linear address of the 2048-byte DmaBuffer
  int32_t half_offset = -512;  // the half the next block plays, from the buffer's middle
  std::array<uint16_t, 1024> mix_buffer{};  // mono frames
  // Stereo frames: each (first, second) pair as one word, first in the low
  // half (a channel's sum stays below 8192, so the halves never carry).
  std::array<uint32_t, 512> mix_pairs{};
  uint32_t mix_fill = 0;  // frames of the MixBuffer mixed so far in this call
  std::array<std::array<uint8_t, 256>, 65> volume_table{};
  // By pan and sample byte, the two channels' levels packed as mix_pairs are.
  std::array<std::array<uint32_t, 256>, 16> pan_pairs{};
  std::array<uint8_t, 8192> output_table{};

  // Interrupts and timer.
  pc::FarPtr saved_timer_vector{};
  uint8_t installed_irq = 0;  // the line install_irq hooked (sb_irq is the one detected)
  uint8_t irq_vector = 0;
  pc::FarPtr saved_irq_vector{};
  uint16_t irq_mask_port = 0;
  uint8_t saved_irq_mask = 0;
  uint8_t irq_saved = 0;    // saved_irq_vector and saved_irq_mask hold values
  uint8_t timer_saved = 0;  // saved_timer_vector holds the INT 08h vector
  uint8_t timer_group_counter = 0;
  // The program's interrupt routines, placed in its code segment once
  // (segment 0: not placed yet).
  pc::FarPtr sb_isr_entry{};
  pc::FarPtr probe_isr_entry{};
  pc::FarPtr timer_isr_entry{};
};

// Told of every row whose cells are read (tools and tests; none in the reader).
struct RowEvent {
  uint8_t order_index = 0;
  uint8_t pattern = 0;
  uint8_t row = 0;
  uint64_t frame = 0;  // the player frame at which the row's tick began
};
struct RowObserver {
  void (*fn)(void* context, const RowEvent& event) = nullptr;
  void* context = nullptr;
};

struct MusicState {
  // Reader side: whether the reader started the player (start_music sets it,
  // stop_music clears it). The music switch itself is frame::FrameState::music_wanted.
  uint8_t music_playing = 0;

  PlayerState player;
  std::array<VoiceState, kVoices> voices{};
  PatternBuffer pattern{};
  NoteTable note_table{};
  const CardOutput* output = nullptr;  // null: no card
  CardState card;
  RowObserver row_observer;
};

}  // namespace music
