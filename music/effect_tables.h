// SPDX-License-Identifier: MIT
// The constant tables of the channel effects: vibrato and tremolo waveforms,
// finetune rates and the retrigger volume changes.
#pragma once
#include <array>
#include <cstdint>

namespace music {

// Waveform numbers of S3x and S4x.
constexpr uint16_t kWaveSine = 0;
constexpr uint16_t kWaveRamp = 1;
constexpr uint16_t kWaveSquare = 2;
constexpr uint16_t kWaveRandom = 3;

// Four tables of 64 signed values, by waveform number and position.
extern const std::array<std::array<int8_t, 64>, 4> kWaveforms;

// C2SPD by finetune value 0-15 (S2y).
extern const std::array<uint16_t, 16> kFinetuneTable;

// RetrigTable: the retrigger's volume change by x of Qxy, v x times /
// divided_by + add (one of the two is the identity); 0 and 8 change nothing.
struct RetrigChange {
  int8_t add;
  uint8_t times;
  uint8_t divided_by;
};
extern const std::array<RetrigChange, 16> kRetrigTable;

// The retrigger's volume change (Qxy, x selects): v becomes retrig_volume(x, v),
// limited to 0-64.
uint8_t retrig_volume(uint8_t change, uint8_t volume);

}  // namespace music
