// SPDX-License-Identifier: MIT
// The card settings the environment gives: finding BLASTER and ULTRASND in
// the DOS environment block and reading their fields.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/program.h"

namespace music {

// Fields not given keep these markers.
constexpr uint16_t kPortNotGiven = 0xFFFF;
constexpr uint8_t kFieldNotGiven = 0xFF;

struct UltrasndSettings {
  uint16_t port = kPortNotGiven;
  uint8_t playback_dma = kFieldNotGiven;
  uint8_t record_dma = kFieldNotGiven;
  uint8_t gus_irq = kFieldNotGiven;
  uint8_t midi_irq = kFieldNotGiven;
};

struct BlasterSettings {
  uint16_t port = kPortNotGiven;
  uint8_t irq = kFieldNotGiven;
  uint8_t dma = kFieldNotGiven;
  uint8_t type = kFieldNotGiven;
};

enum class EnvName { Blaster, Ultrasnd };

// The value of the first match of the name at any byte position of the block,
// up to the first two zero bytes in a row: from the match position (the name's
// own letters included) to the next zero byte. Empty when there is no match.
std::string find_env_value(const uint8_t* block, size_t size, EnvName name);

// The first run of three digits is the port (each digit a hex nibble); then
// one digit each for playback DMA, record DMA, GUS IRQ, MIDI IRQ.
UltrasndSettings parse_ultrasnd_value(std::string_view value);
// A + three digits port (hex nibbles), I + one or two decimal digits, D + digit, T + digit.
BlasterSettings parse_blaster_value(std::string_view value);

// The same from the program's environment (INT 21h 51h, the PSP's word at 2Ch).
UltrasndSettings parse_ultrasnd(Program& p);
BlasterSettings parse_blaster(Program& p);

}  // namespace music
