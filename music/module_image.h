// SPDX-License-Identifier: MIT
// The module image: where it lives, how much room it has, and bounded reads of
// its bytes and of the S3M header fields the player uses. A byte outside the
// file reads as 0 (absent); callers turn absence into an empty cell, a silent
// sample or the end of a row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/program.h"
#include "base/program_memory.h"
#include "pc/layout.h"

namespace music {

// The module area of the program's own block (base/program_memory.h).
constexpr uint16_t kModuleSeg = frame::memory::kModuleSeg;
constexpr uint32_t kModuleBase = uint32_t(kModuleSeg) << 4;
constexpr uint32_t kModuleCapacity = frame::memory::kModuleBytes;

// S3M header offsets the player reads.
namespace s3m_header {
constexpr uint32_t kOrderCount = 0x20;
constexpr uint32_t kInstrumentCount = 0x22;
constexpr uint32_t kPatternCount = 0x24;
constexpr uint32_t kGlobalVolume = 0x30;
constexpr uint32_t kInitialSpeed = 0x31;
constexpr uint32_t kInitialTempo = 0x32;
constexpr uint32_t kMasterVolume = 0x33;
constexpr uint32_t kChannelSettings = 0x40;
constexpr uint32_t kOrderList = 0x60;
}  // namespace s3m_header

// Instrument header offsets.
namespace s3m_instrument {
constexpr uint32_t kType = 0x00;
constexpr uint32_t kGusAddress = 0x0C;
constexpr uint32_t kSamplePointer = 0x0E;
constexpr uint32_t kLength = 0x10;
constexpr uint32_t kLoopBegin = 0x14;
constexpr uint32_t kLoopEnd = 0x18;
constexpr uint32_t kVolume = 0x1C;
constexpr uint32_t kFlags = 0x1F;
constexpr uint32_t kC2spd = 0x20;
constexpr uint32_t kHeaderSize = 0x50;
}  // namespace s3m_instrument

// True when the n bytes at pos lie inside the file.
bool image_has(const Program& p, uint32_t pos, uint32_t n);
uint8_t image_u8(const Program& p, uint32_t pos);
uint16_t image_u16(const Program& p, uint32_t pos);
uint32_t image_u32(const Program& p, uint32_t pos);
// Writes inside the file only (the loader's in-place edits).
void image_put_u8(Program& p, uint32_t pos, uint8_t value);
void image_put_u32(Program& p, uint32_t pos, uint32_t value);

uint16_t order_count(const Program& p);
uint16_t instrument_count(const Program& p);
uint16_t pattern_count(const Program& p);
// Channel setting i (0-31); a setting outside the file reads as unused.
uint8_t channel_setting(const Program& p, uint32_t channel);
// Order entry i; an entry outside the file reads as the end of the song.
uint8_t order_entry(const Program& p, uint32_t index);
// Position of instrument n's header (1-based), or 0 when there is no such
// header in the file (number beyond the count, null pointer, outside the file).
uint32_t instrument_header(const Program& p, uint32_t number);
// Position of pattern n's packed data, or 0 when it is absent.
uint32_t pattern_data(const Program& p, uint32_t number);

// Puts bytes in place as the image, as a completed file read does: marks the
// module present, or absent when it does not fit. Then the card's sample
// preparation. (player_load reads through DOS; tests and the fuzzer use this.)
void load_module_bytes(Program& p, const uint8_t* bytes, size_t size);

}  // namespace music
