// SPDX-License-Identifier: MIT
// The processor timing at the start of player_init: loop passes through one
// BIOS tick, and the mixing rate a machine that fast would get. The rate is
// kept but not applied: the player always mixes at 22050 Hz.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

constexpr uint32_t kFastMachinePasses = 150000;  // more passes in one tick: 22050 Hz
constexpr uint16_t kFastMixRate = 22050;
constexpr uint16_t kSlowMixRate = 11100;

// Waits for the BIOS tick count to change, then counts passes until it has
// changed once more; sets PlayerState::timing_passes and measured_mix_rate.
void time_processor(Program& p);

}  // namespace music
