// SPDX-License-Identifier: MIT
// The Sound Blaster mixer: voices summed into the MixBuffer through the
// volume and pan tables, then a full half converted through the OutputTable
// into the half of the DmaBuffer that plays next.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// Mixes n frames of every voice at the MixBuffer's fill position: the first
// voice writes, the later ones add; a silent voice gives 128.
void sb_mix(Program& p, uint32_t frames);
// Converts the MixBuffer (1024 words; frames not mixed count as silence) into
// the half that half_offset names, and starts the next fill from the top.
void sb_finish_half(Program& p);

}  // namespace music
