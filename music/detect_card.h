// SPDX-License-Identifier: MIT
// Which card the player drives: an UltraSound if one answers, else a Sound
// Blaster, else none (with the player's one message). Runs in every player_init.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace music {

// Sets PlayerState::card and stereo and the CardState settings; an UltraSound
// found is set up (gus_init). With no card prints "Sorry, no sound card detected".
void detect_card(Program& p);

// The UltraSound's port, or 0.
uint16_t detect_gus(Program& p);
// Reset, AAh at DRAM 0, 55h at 100h, read 0: answered when it is not FFh.
bool gus_probe(Program& p, uint16_t port);

// Port, IRQ, DMA channel and stereo from BLASTER or the card itself.
bool detect_sb(Program& p);
// DSP reset at the port and the AAh answer.
bool sb_reset_answers(Program& p, uint16_t port);
// The DSP's forced interrupt arrives on this IRQ.
bool probe_irq(Program& p, uint8_t irq);
// A one-byte input transfer on this channel ends with the card's interrupt.
bool probe_dma(Program& p, uint8_t channel);
// Until the BIOS tick count has changed three times (given up after a second).
void wait_ticks(Program& p);

}  // namespace music
