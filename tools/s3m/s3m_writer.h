// SPDX-License-Identifier: MIT
// A writer of Scream Tracker 3 modules (the published S3M layout) from a plain
// description: header values, channel settings, orders, 8-bit unsigned mono
// samples and patterns given as lists of cells. Used by tests, fixtures and
// the composer; it writes what it is told, also values a player must survive.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace s3m {

constexpr uint8_t kNoNote = 255;
constexpr uint8_t kNoteOff = 254;
constexpr uint8_t kNoInstrument = 0;
constexpr uint8_t kNoVolume = 255;
constexpr uint8_t kNoEffect = 0;
constexpr uint8_t kOrderMarker = 254;
constexpr uint8_t kOrderEnd = 255;
constexpr uint8_t kChannelUnused = 255;

// A note byte: octave 0-9 in the high nibble, semitone 0-11 (C to B) in the low.
constexpr uint8_t note(int octave, int semitone) {
  return uint8_t((octave << 4) | semitone);
}
// An effect letter 'A'-'Z' as its number 1-26.
constexpr uint8_t effect(char letter) {
  return uint8_t(letter - 'A' + 1);
}

struct Cell {
  uint8_t row = 0;      // 0-63
  uint8_t channel = 0;  // 0-31
  uint8_t note = kNoNote;
  uint8_t instrument = kNoInstrument;  // 1-based
  uint8_t volume = kNoVolume;
  uint8_t effect = kNoEffect;
  uint8_t info = 0;
};

struct Pattern {
  std::vector<Cell> cells;  // any order; rows are written 0 to 63
};

struct Sample {
  uint8_t type = 1;  // 1 sample; 0 an empty slot
  std::string name;
  std::vector<uint8_t> data;  // unsigned 8-bit
  bool looped = false;
  uint32_t loop_begin = 0;
  uint32_t loop_end = 0;
  uint8_t volume = 64;
  uint32_t c2spd = 8363;
  // When set, written instead of the data's size (a length the data does not have).
  bool length_override = false;
  uint32_t length = 0;
};

struct Module {
  std::string title;
  uint8_t global_volume = 64;
  uint8_t speed = 6;
  uint8_t tempo = 125;
  uint8_t master_volume = 0xB0;  // bit 7 stereo, low 7 bits gain
  std::array<uint8_t, 32> channels = default_channels(4);
  std::vector<uint8_t> orders;  // written as given (an odd count is not padded)
  std::vector<Sample> instruments;
  std::vector<Pattern> patterns;

  // Channels 0 to n-1 in use, alternating left and right; the rest unused.
  static std::array<uint8_t, 32> default_channels(int n);
};

// The module as the bytes of an S3M file.
std::vector<uint8_t> write_s3m(const Module& module);

// A sample of n bytes of a square wave around 128 (audible, not silent).
std::vector<uint8_t> square_wave(uint32_t n, uint32_t period = 32, uint8_t depth = 64);

}  // namespace s3m
