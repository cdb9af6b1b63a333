// SPDX-License-Identifier: MIT
// Sound Blaster DSP and mixer access at the detected base port, and the 8237
// DMA channel set-up for one transfer.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// The DSP's read-buffer status port, base+0Eh: bit 7 set when a byte waits;
// reading it also acknowledges the card's 8-bit interrupt.
constexpr uint16_t kDspReadStatus = 0x0E;

// How often the DSP's status bit is polled before the access gives up.
constexpr uint32_t kDspPolls = 65535;

// Polls base+0Ch until bit 7 is clear, then writes; when the polls run out
// the byte is not written (false).
bool dsp_write(Program& p, uint8_t value);
// Polls base+0Eh until bit 7 is set, then reads base+0Ah; 0 when the polls run out.
uint8_t dsp_read(Program& p);
// 1 to base+6, a short delay, 0 to base+6; the AAh answer is not waited for.
void dsp_reset(Program& p);

// The mixer: index at base+4, data at base+5.
uint8_t mixer_read(Program& p, uint8_t index);
void mixer_write(Program& p, uint8_t index, uint8_t value);

// Channel c (0-3): mask, clear the flip-flop, mode, address, count, page, unmask.
void program_dma(Program& p, uint8_t channel, uint32_t physical, uint16_t count, uint8_t mode);

}  // namespace music
