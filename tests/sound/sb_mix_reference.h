// SPDX-License-Identifier: MIT
// The Sound Blaster mixing rule written out plainly, frame by frame and voice
// by voice, with no shortcuts: the oracle the fast mixer is compared with.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace sound_test {

// Mixes `frames` frames at the MixBuffer's fill position as music::sb_mix does
// (same words, same voice positions, same fill), reading VolumeTable and
// PanTable for every frame of every voice.
void reference_mix(Program& p, uint32_t frames);

}  // namespace sound_test
