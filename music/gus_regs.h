// SPDX-License-Identifier: MIT
// The UltraSound's register protocol as the player uses it: the card set-up,
// DRAM access by I/O, and the voice operations the per-tick update is made of.
// Every voice operation selects its voice first.
#pragma once
#include <array>
#include <cstdint>

#include "base/program.h"

namespace music {

// Current-volume register values for volumes 0-64 (logarithmic).
extern const std::array<uint16_t, 65> GusVolumeTable;

// The register halves of a 20-bit byte address of 8-bit samples.
constexpr uint16_t gus_address_high(uint32_t address) {
  return uint16_t((address >> 7) & 0x1FFF);
}
constexpr uint16_t gus_address_low(uint32_t address) {
  return uint16_t((address & 0x7F) << 9);
}

// Reset and run, no DRAM DMA, timers or sampling, 32 active voices, every
// voice stopped with its ramp stopped and volume 0, DAC and master IRQ on.
void gus_init(Program& p, uint16_t port);

// Reads port 300h seven times (used twice after each reset register write).
void gus_delay(Program& p);
// Register writes through the register select: word at base+104h, byte at base+105h.
void gus_write_word(Program& p, uint8_t reg, uint16_t value);
void gus_write_byte(Program& p, uint8_t reg, uint8_t value);
// A register read: global registers as they are, voice registers with 80h added.
uint8_t gus_read_byte(Program& p, uint8_t reg);

void gus_poke(Program& p, uint32_t address, uint8_t value);
uint8_t gus_peek(Program& p, uint32_t address);
// gus_poke of each byte at successive addresses, the full address every time.
void gus_upload(Program& p, const uint8_t* bytes, uint32_t count, uint32_t start);

// Current volume = (GusVolumeTable[v] x (global volume + 64)) >> 7.
void gus_set_volume(Program& p, uint8_t voice, uint8_t v);
// Every volume from the voice's gus_volume down to 0, then stop.
void gus_fade_out(Program& p, uint8_t voice);
void gus_stop_voice(Program& p, uint8_t voice);
// Frequency control = frequency / 19.
void gus_set_frequency(Program& p, uint8_t voice, uint32_t frequency);
// Voice control: bits 0, 1 and 7 kept, loop enable from `looped`, the rest cleared.
void gus_set_mode(Program& p, uint8_t voice, bool looped);
void gus_set_pan(Program& p, uint8_t voice, uint8_t pan);
// Current position, loop start, end; each high register first.
void gus_set_addresses(Program& p, uint8_t voice, uint32_t current, uint32_t loop_start,
                       uint32_t end);
// Volume 0, run, then volumes 0 to v - 1 (v itself comes with the next tick).
void gus_start_voice(Program& p, uint8_t voice, uint8_t v);

}  // namespace music
