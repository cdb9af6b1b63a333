// SPDX-License-Identifier: MIT
// One GF1 synthesizer voice and how the card plays it: linear interpolation
// between DRAM samples, the logarithmic current volume, the 16-position pan,
// loop, bidirectional and stop rules at the loop boundaries.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pc {

// Positions and boundaries are byte addresses with 9 fraction bits (29 bits),
// as the register pairs hold them: the high register's bits 0-12 are address
// bits 7-19, the low register's bits 9-15 address bits 0-6 and bits 0-8 the fraction.
struct GusVoice {
  // Voice control bits (register 00h).
  static constexpr uint8_t kStopped = 0x01;
  static constexpr uint8_t kStop = 0x02;
  static constexpr uint8_t kSixteenBit = 0x04;
  static constexpr uint8_t kLoop = 0x08;
  static constexpr uint8_t kBidirectional = 0x10;
  static constexpr uint8_t kIrqEnable = 0x20;
  static constexpr uint8_t kBackwards = 0x40;
  static constexpr uint8_t kIrqPending = 0x80;

  uint8_t control = kStopped | kStop;
  uint16_t frequency = 0;  // 01h: bits 10-15 integer, 1-9 fraction of the step
  uint32_t start = 0, end = 0, position = 0;
  uint16_t volume = 0;  // 09h: the 12-bit logarithmic volume in bits 4-15
  uint8_t pan = 7;      // 0 full left, 15 full right
  // Held for reads; the stand-in does not ramp.
  uint8_t ramp_rate = 0, ramp_start = 0, ramp_end = 0, ramp_control = 3;

  bool running() const { return (control & (kStopped | kStop)) == 0; }
};

// Linear gain of a 12-bit volume (4-bit exponent, 8-bit mantissa), 65,536 = 1.0.
// Each exponent step doubles; 4095 is nearly full scale, 0 about -96 dB.
int32_t gus_volume_gain(uint16_t volume12);
// The pan law's gains for positions 0-15, 65,536 = 1.0.
int32_t gus_pan_left(uint8_t pan);
int32_t gus_pan_right(uint8_t pan);

// Adds n output samples of a running voice to the accumulators and moves it on;
// a voice without loop that reaches its boundary stops there. dram is 1 MB.
// Renders in runs: between two boundary events an 8-bit voice's samples need
// no checks, so a run is gathered first and then interpolated in one pass.
void gus_mix_voice(GusVoice& v, const uint8_t* dram, int32_t* left, int32_t* right, size_t n);
// The same output one sample at a time with every check at every step: what
// the runs must equal, and the path for 16-bit voices and the DRAM's last byte.
void gus_mix_voice_per_sample(GusVoice& v, const uint8_t* dram, int32_t* left, int32_t* right,
                              size_t n);

}  // namespace pc
