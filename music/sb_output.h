// SPDX-License-Identifier: MIT
// The Sound Blaster as the player's output: double-buffered single-cycle
// 8-bit DMA from the two halves of the DmaBuffer, each block's end raising
// the card's interrupt, whose routine starts the next block and mixes the
// half that is not playing.
#pragma once
#include <cstdint>

#include "base/program.h"
#include "music/card_output.h"

namespace music {

constexpr uint32_t kDmaAreaBytes = 4096;
constexpr uint32_t kDmaBufferBytes = 2048;
constexpr uint32_t kMixWords = 1024;  // one half: 1024 mono or 512 stereo frames

// The buffer is the area's first 2048 bytes when they do not cross a 64 KB
// physical boundary, else its last 2048.
uint32_t place_dma_buffer(uint32_t area);
// Linear address of the half that half_offset names.
uint32_t next_half_address(const Program& p);

// The whole 4096-byte area to 80h.
void clear_output(Program& p);
// Reset, speaker on, sb_isr installed, mixer stereo switch and filter, the
// time constant, and the first block (the lower half).
void sb_start_output(Program& p);
// Reset, speaker off, the IRQ's vector and mask put back.
void sb_stop_output(Program& p);
// DMA and DSP for one block from the half that half_offset names.
void sb_start_block(Program& p);
// The card's interrupt routine.
void sb_isr(Program& p);

extern const CardOutput kSbOutput;

}  // namespace music
