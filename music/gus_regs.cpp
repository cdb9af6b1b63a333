// SPDX-License-Identifier: MIT
// Register numbers and port offsets from the public GF1 programming notes.
#include "music/gus_regs.h"

#include <algorithm>

namespace music {

// Turns the player's voice operations into port writes on the UltraSound. The card itself
// remembers the selected voice and the selected register, so each operation writes the voice
// number, then the register number, then the data, and another access in between would redirect
// it. gus_init must run first, because it stores the base port that the other calls add their
// offsets to. A voice is then given its volume, pan, frequency, loop mode and addresses before it
// is started.
const std::array<uint16_t, 65> GusVolumeTable = {
    0x4E20, 0x98D0, 0xA1A0, 0xA6A0, 0xABA0, 0xB010, 0xB280, 0xB4A0, 0xB700, 0xB930, 0xBB50,
    0xBD90, 0xBFB0, 0xC0D0, 0xC1E0, 0xC300, 0xC3F0, 0xC500, 0xC610, 0xC6F0, 0xC7E0, 0xC8E0,
    0xC9E0, 0xCAF0, 0xCBC0, 0xCCE0, 0xCDC0, 0xCEB0, 0xCFA0, 0xD040, 0xD0C0, 0xD150, 0xD1A0,
    0xD230, 0xD2C0, 0xD320, 0xD380, 0xD410, 0xD480, 0xD4E0, 0xD550, 0xD5C0, 0xD630, 0xD6A0,
    0xD720, 0xD790, 0xD810, 0xD890, 0xD900, 0xD990, 0xD9D0, 0xDA50, 0xDAD0, 0xDB20, 0xDBB0,
    0xDBF0, 0xDC80, 0xDCD0, 0xDD60, 0xDDB0, 0xDE40, 0xDE90, 0xDF30, 0xDF80, 0xDFA8};

namespace {

// Offsets from the base port.
constexpr uint16_t kIrqStatus = 0x006;
constexpr uint16_t kVoiceSelect = 0x102;
constexpr uint16_t kRegisterSelect = 0x103;
constexpr uint16_t kDataWord = 0x104;
constexpr uint16_t kDataHigh = 0x105;
constexpr uint16_t kDramData = 0x107;
// Unlike the offsets above, this is used as an absolute port number.
constexpr uint16_t kDelayPort = 0x300;

// Registers.
constexpr uint8_t kVoiceControl = 0x00;
constexpr uint8_t kFrequency = 0x01;
constexpr uint8_t kLoopStartHigh = 0x02;
constexpr uint8_t kLoopStartLow = 0x03;
constexpr uint8_t kEndHigh = 0x04;
constexpr uint8_t kEndLow = 0x05;
constexpr uint8_t kRampRate = 0x06;
constexpr uint8_t kCurrentVolume = 0x09;
constexpr uint8_t kPositionHigh = 0x0A;
constexpr uint8_t kPositionLow = 0x0B;
constexpr uint8_t kPan = 0x0C;
constexpr uint8_t kRampControl = 0x0D;
constexpr uint8_t kActiveVoices = 0x0E;
constexpr uint8_t kDramDmaControl = 0x41;
constexpr uint8_t kDramLow = 0x43;
constexpr uint8_t kDramHigh = 0x44;
constexpr uint8_t kTimerControl = 0x45;
constexpr uint8_t kSamplingControl = 0x49;
constexpr uint8_t kReset = 0x4C;
constexpr uint8_t kIrqSource = 0x8F;
// Added to a voice register's number to read it back; kIrqSource already includes it.
constexpr uint8_t kRead = 0x80;

constexpr uint8_t kStopBits = 0x03;  // voice control: stopped, stop
constexpr uint8_t kLoopEnable = 0x08;

uint16_t base(const Program& p) {
  return p.music.card.gus_port;
}

void select_voice(Program& p, uint8_t voice) {
  p.m.outb(uint16_t(base(p) + kVoiceSelect), uint8_t(voice & 31));
}

uint8_t read_voice_control(Program& p) {
  return gus_read_byte(p, uint8_t(kRead | kVoiceControl));
}

// The address is split into its low 16 bits and the bits above: 12345h is written as 2345h and
// 01h.
void dram_address(Program& p, uint32_t address) {
  gus_write_word(p, kDramLow, uint16_t(address));
  gus_write_byte(p, kDramHigh, uint8_t(address >> 16));
}

void reset_register(Program& p, uint8_t value) {
  gus_write_byte(p, kReset, value);
  gus_delay(p);
  gus_delay(p);
}

// Reads that clear the card's pending interrupt causes.
void clear_pending(Program& p) {
  // The values are dropped; the act of reading is what clears the causes.
  gus_read_byte(p, kDramDmaControl);
  gus_read_byte(p, kSamplingControl);
  gus_read_byte(p, kIrqSource);
}

// The register value for volume v at the global volume in effect. A volume
// above the table's 64 is taken as 64; a global volume above 64 scales up as
// the product says (it fits up to global 82 at full volume) and only a value
// past the register's 16 bits is held at FFFFh.
uint16_t volume_value(const Program& p, uint8_t v) {
  const uint32_t global = p.music.player.global_volume;
  // Global volume 64 makes the factor 128 / 128 and leaves the table value unchanged; global
  // volume 0 halves it.
  const uint32_t value = (uint32_t(GusVolumeTable[std::min<uint8_t>(v, 64)]) * (global + 64)) >> 7;
  return uint16_t(std::min<uint32_t>(value, 0xFFFF));
}

}  // namespace

void gus_delay(Program& p) {
  for (int i = 0; i < 7; ++i) p.m.inb(kDelayPort);
}

// The register number has to go out first, since the data port writes to whichever register was
// selected last.
void gus_write_word(Program& p, uint8_t reg, uint16_t value) {
  p.m.outb(uint16_t(base(p) + kRegisterSelect), reg);
  p.m.outw(uint16_t(base(p) + kDataWord), value);
}

void gus_write_byte(Program& p, uint8_t reg, uint8_t value) {
  p.m.outb(uint16_t(base(p) + kRegisterSelect), reg);
  p.m.outb(uint16_t(base(p) + kDataHigh), value);
}

// For a voice register the voice must already be selected, and the caller adds kRead.
uint8_t gus_read_byte(Program& p, uint8_t reg) {
  p.m.outb(uint16_t(base(p) + kRegisterSelect), reg);
  return p.m.inb(uint16_t(base(p) + kDataHigh));
}

void gus_init(Program& p, uint16_t port) {
  // Stored before anything else, as the register helpers below take their base port from here.
  p.music.card.gus_port = port;
  // Writing 0 holds the card in reset and 1 releases it; reset_register waits after each write so
  // the card can settle.
  reset_register(p, 0x00);
  reset_register(p, 0x01);
  gus_write_byte(p, kDramDmaControl, 0);
  gus_write_byte(p, kTimerControl, 0);
  gus_write_byte(p, kSamplingControl, 0);
  // The low bits hold the number of voices less one, so 31 stands for 32 voices.
  gus_write_byte(p, kActiveVoices, 0xC0 | 31);
  p.m.inb(uint16_t(port + kIrqStatus));
  clear_pending(p);
  for (uint8_t v = 0; v < 32; ++v) {
    select_voice(p, v);
    gus_write_byte(p, kVoiceControl, kStopBits);
    gus_write_byte(p, kRampControl, kStopBits);
  }
  // Cleared again once all voices are stopped, so that no cause left over from them is pending
  // when the next write turns the master IRQ on.
  clear_pending(p);
  gus_write_byte(p, kReset, 0x07);  // run, DAC on, master IRQ on
  for (uint8_t v = 0; v < 32; ++v) {
    select_voice(p, v);
    gus_write_byte(p, kRampRate, 0x3F);
    gus_write_word(p, kCurrentVolume, 0);
  }
}

void gus_poke(Program& p, uint32_t address, uint8_t value) {
  dram_address(p, address);
  p.m.outb(uint16_t(base(p) + kDramData), value);
}

uint8_t gus_peek(Program& p, uint32_t address) {
  dram_address(p, address);
  return p.m.inb(uint16_t(base(p) + kDramData));
}

void gus_upload(Program& p, const uint8_t* bytes, uint32_t count, uint32_t start) {
  for (uint32_t i = 0; i < count; ++i) gus_poke(p, start + i, bytes[i]);
}

void gus_set_volume(Program& p, uint8_t voice, uint8_t v) {
  select_voice(p, voice);
  gus_write_word(p, kCurrentVolume, volume_value(p, v));
}

// Only the two stop bits change; the voice's loop setting and other control bits are read back and
// kept.
void gus_stop_voice(Program& p, uint8_t voice) {
  select_voice(p, voice);
  const uint8_t control = read_voice_control(p);
  gus_write_byte(p, kVoiceControl, uint8_t((control & 0xFC) | kStopBits));
}

void gus_fade_out(Program& p, uint8_t voice) {
  // gus_volume is the level the caller last recorded for this voice; it is not updated here. A
  // value of 3 writes 3, 2, 1, 0, and a value of 0 still writes one 0.
  const uint8_t from = std::min<uint8_t>(p.music.voices[voice & 31].gus_volume, 64);
  // The counter is a signed int because a uint8_t would wrap at 0 and the loop would not end.
  for (int v = from; v >= 0; --v) gus_set_volume(p, voice, uint8_t(v));
  gus_stop_voice(p, voice);
}

void gus_set_frequency(Program& p, uint8_t voice, uint32_t frequency) {
  select_voice(p, voice);
  gus_write_word(p, kFrequency, uint16_t(frequency / 19));
}

void gus_set_mode(Program& p, uint8_t voice, bool looped) {
  select_voice(p, voice);
  const uint8_t control = read_voice_control(p);
  // Keeping bits 0 and 1 means a stopped voice stays stopped; gus_start_voice clears them later
  // and leaves the loop bit alone.
  gus_write_byte(p, kVoiceControl, uint8_t((control & 0x83) | (looped ? kLoopEnable : 0)));
}

void gus_set_pan(Program& p, uint8_t voice, uint8_t pan) {
  select_voice(p, voice);
  gus_write_byte(p, kPan, uint8_t(pan & 15));
}

// All three are byte addresses in card memory. Address 12345h goes out as high 0246h (the address
// >> 7) and low 8A00h (its low seven bits, 45h, << 9).
void gus_set_addresses(Program& p, uint8_t voice, uint32_t current, uint32_t loop_start,
                       uint32_t end) {
  select_voice(p, voice);
  gus_write_word(p, kPositionHigh, gus_address_high(current));
  gus_write_word(p, kPositionLow, gus_address_low(current));
  gus_write_word(p, kLoopStartHigh, gus_address_high(loop_start));
  gus_write_word(p, kLoopStartLow, gus_address_low(loop_start));
  gus_write_word(p, kEndHigh, gus_address_high(end));
  gus_write_word(p, kEndLow, gus_address_low(end));
}

void gus_start_voice(Program& p, uint8_t voice, uint8_t v) {
  // Silences the voice before it runs, and also selects it for the control read that follows.
  gus_set_volume(p, voice, 0);
  const uint8_t control = read_voice_control(p);
  gus_write_byte(p, kVoiceControl, uint8_t(control & 0xFC));
  // For v = 3 this writes 0, 1, 2. The cap of 65 lets i reach 64, the table's last entry.
  for (uint8_t i = 0; i < std::min<uint8_t>(v, 65); ++i) gus_set_volume(p, voice, i);
}

}  // namespace music
