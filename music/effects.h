// SPDX-License-Identifier: MIT
// Effect numbers as the pattern stores them (1 = A ... 26 = Z) and the
// handlers' entry points: the tick-0 handler run when a cell is read and the
// per-tick handler run at every following tick.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

namespace fx {
constexpr uint8_t kA = 1, kB = 2, kC = 3, kD = 4, kE = 5, kF = 6, kG = 7, kH = 8, kI = 9, kJ = 10,
                  kK = 11, kL = 12, kM = 13, kN = 14, kO = 15, kP = 16, kQ = 17, kR = 18, kS = 19,
                  kT = 20, kU = 21, kV = 22, kW = 23, kX = 24, kY = 25, kZ = 26;
}  // namespace fx

// S sub-effects by the info's high nibble.
namespace sfx {
constexpr uint8_t kGlissando = 0x1, kFinetune = 0x2, kVibratoWave = 0x3, kTremoloWave = 0x4,
                  kPanning = 0x8, kPatternLoop = 0xB, kNoteCut = 0xC, kNoteDelay = 0xD,
                  kPatternDelay = 0xE;
}  // namespace sfx

// The info byte's two nibbles (x and y of Dxy, the sub-effect and value of Sxy).
inline uint8_t hi(uint8_t info) {
  return uint8_t(info >> 4);
}
inline uint8_t lo(uint8_t info) {
  return uint8_t(info & 15);
}

// The memory rule: the info the effect works with, stored in `info` and in the
// effect's memory slot (F shares E's).
uint8_t apply_effect_memory(VoiceState& v, uint8_t effect, uint8_t info);

// Tick 0 of the voice's current effect (`effect`, `info` set).
void run_tick0_effect(Program& p, uint8_t voice);
// One per-tick run of the voice's current effect.
void run_tick_effect(Program& p, uint8_t voice);

}  // namespace music
