// SPDX-License-Identifier: MIT
// The Sound Blaster mixer's tables: volume scaling around 128, the pan pairs,
// and the output table that carries the gain, the centring and the clipping.
#pragma once
#include <array>
#include <cstdint>

#include "base/program.h"

namespace music {

// Gain factor by voice count 0-32.
extern const std::array<uint8_t, 33> AmpByVoices;

// A VolumeTable entry: volume v (0-64) of byte b, ((b x v) >> 6) + 128 - 2v.
constexpr uint8_t sb_volume_level(uint32_t v, uint32_t b) {
  return uint8_t(((b * v) >> 6) + 128 - 2 * v);
}
// The pan law's factor c for pan distance k (0-15): 0 for k = 0, else 4k + 4.
constexpr uint32_t sb_pan_factor(uint32_t k) {
  return k == 0 ? 0 : 4 * k + 4;
}
// L(k, b) = ((b x c) >> 6) + 128 - 2c: the same rule as the volume, with c for k.
constexpr uint8_t sb_pan_level(uint32_t k, uint32_t b) {
  return sb_volume_level(sb_pan_factor(k), b);
}

// Entry (v, b) = sb_volume_level(v, b).
void build_volume_table(CardState& c);
// Entry (p, b) = (L(15 - p, b), L(p, b)).
void build_pan_table(CardState& c);

// The gain A from the master volume, the shadow voices, the stereo factor,
// the global volume and the voice count.
uint16_t output_gain(const Program& p);

// The window [lo, hi) of mixed sums mapped onto 0-255, centred on voice_count x 128.
struct OutputWindow {
  uint32_t width = 0;  // W
  int32_t lo = 0;
  int32_t hi = 0;
};
OutputWindow output_window(uint8_t voice_count, uint16_t gain);

// OutputTable from the current player state.
void build_output_table(Program& p);

}  // namespace music
