// SPDX-License-Identifier: MIT
#include "tools/s3m/s3m_writer.h"

#include <algorithm>
#include <cstring>

namespace s3m {

namespace {

// Serialises a Module into one growing byte vector. write_s3m lays down the header, the orders and
// two zeroed pointer tables, then appends instrument headers, packed patterns and sample data,
// going back to fill in each pointer once its target's position is known. Targets start on 16-byte
// boundaries because the format stores positions as paragraph numbers.
constexpr size_t kHeaderSize = 0x60;
constexpr size_t kInstrumentSize = 0x50;

// Stores the low byte first, over bytes that must already exist: the vector is not grown here.
// Bits above 16 are dropped.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = uint8_t(v);
  out[at + 1] = uint8_t(v >> 8);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  put16(out, at, v);
  put16(out, at + 2, v >> 16);
}

// Copies at most width - 1 bytes and writes no terminator; the closing zero comes from the field
// having been zero-filled beforehand.
void put_text(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t width) {
  std::memcpy(out.data() + at, text.data(), std::min(text.size(), width - 1));
}

// Pads to the next paragraph and returns its number.
uint16_t align_paragraph(std::vector<uint8_t>& out) {
  while (out.size() % 16) out.push_back(0);
  return uint16_t(out.size() / 16);
}

// Scans the whole cell list once per row, so cells may come in any order, and those sharing a row
// keep their list order. A cell on channel 2 with note 0x40, instrument 1 and nothing else becomes
// 0x22 0x40 0x01.
std::vector<uint8_t> pack_pattern(const Pattern& pattern) {
  std::vector<uint8_t> packed = {0, 0};  // length, filled in below
  for (uint8_t row = 0; row < 64; ++row) {
    for (const Cell& c : pattern.cells) {
      if (c.row != row) continue;
      uint8_t what = uint8_t(c.channel & 31);
      if (c.note != kNoNote || c.instrument != kNoInstrument) what |= 32;
      if (c.volume != kNoVolume) what |= 64;
      if (c.effect != kNoEffect) what |= 128;
      if (!(what & 0xE0)) continue;  // nothing to say about this cell
      packed.push_back(what);
      if (what & 32) {
        packed.push_back(c.note);
        packed.push_back(c.instrument);
      }
      if (what & 64) packed.push_back(c.volume);
      if (what & 128) {
        packed.push_back(c.effect);
        packed.push_back(c.info);
      }
    }
    packed.push_back(0);  // end of row
  }
  // The stored length counts its own two bytes: a pattern without cells is 2 + 64 row ends = 66.
  put16(packed, 0, uint32_t(packed.size()));
  return packed;
}

}  // namespace

std::array<uint8_t, 32> Module::default_channels(int n) {
  std::array<uint8_t, 32> ch;
  ch.fill(kChannelUnused);
  // Even channels count up from 0 and odd ones from 8, so n = 4 gives 0, 8, 1, 9.
  for (int i = 0; i < n && i < 32; ++i) ch[i] = uint8_t((i & 1) ? 8 + i / 2 : i / 2);
  return ch;
}

std::vector<uint8_t> write_s3m(const Module& m) {
  const size_t orders = m.orders.size();
  const size_t instruments = m.instruments.size();
  const size_t patterns = m.patterns.size();
  std::vector<uint8_t> out(kHeaderSize, 0);
  put_text(out, 0x00, m.title, 28);
  out[0x1C] = 0x1A;
  out[0x1D] = 16;  // module type: Scream Tracker 3
  put16(out, 0x20, uint32_t(orders));
  put16(out, 0x22, uint32_t(instruments));
  put16(out, 0x24, uint32_t(patterns));
  put16(out, 0x28, 0x1320);  // tracker version 3.20
  put16(out, 0x2A, 2);       // unsigned samples
  std::memcpy(out.data() + 0x2C, "SCRM", 4);
  out[0x30] = m.global_volume;
  out[0x31] = m.speed;
  out[0x32] = m.tempo;
  out[0x33] = m.master_volume;
  out[0x34] = 16;  // ultraclick removal
  for (size_t i = 0; i < 32; ++i) out[0x40 + i] = m.channels[i];
  // Tables follow the orders directly: with 3 orders and 2 instruments they start at 0x63 and
  // 0x67.
  const size_t instrument_pointers = kHeaderSize + orders;
  const size_t pattern_pointers = instrument_pointers + 2 * instruments;
  out.resize(pattern_pointers + 2 * patterns, 0);
  for (size_t i = 0; i < orders; ++i) out[kHeaderSize + i] = m.orders[i];

  // Offsets, not pointers, are kept for the later sample pass, since growing `out` may move its
  // storage.
  std::vector<size_t> headers(instruments);
  for (size_t i = 0; i < instruments; ++i) {
    const Sample& s = m.instruments[i];
    uint16_t para = align_paragraph(out);
    put16(out, instrument_pointers + 2 * i, para);
    headers[i] = out.size();
    out.resize(out.size() + kInstrumentSize, 0);
    const size_t h = headers[i];
    out[h] = s.type;
    put32(out, h + 0x10, s.length_override ? s.length : uint32_t(s.data.size()));
    put32(out, h + 0x14, s.loop_begin);
    put32(out, h + 0x18, s.loop_end);
    out[h + 0x1C] = s.volume;
    out[h + 0x1F] = s.looped ? 1 : 0;
    put32(out, h + 0x20, s.c2spd);
    put_text(out, h + 0x30, s.name, 28);
    std::memcpy(out.data() + h + 0x4C, s.type == 1 ? "SCRS" : "\0\0\0\0", 4);
  }
  for (size_t i = 0; i < patterns; ++i) {
    uint16_t para = align_paragraph(out);
    put16(out, pattern_pointers + 2 * i, para);
    for (uint8_t b : pack_pattern(m.patterns[i])) out.push_back(b);
  }
  for (size_t i = 0; i < instruments; ++i) {
    const Sample& s = m.instruments[i];
    uint32_t para = align_paragraph(out);
    // The sample's paragraph number is split, with its high byte at 0x0D ahead of the low word at
    // 0x0E.
    out[headers[i] + 0x0D] = uint8_t(para >> 16);
    put16(out, headers[i] + 0x0E, para);
    for (uint8_t b : s.data) out.push_back(b);
  }
  return out;
}

std::vector<uint8_t> square_wave(uint32_t n, uint32_t period, uint8_t depth) {
  std::vector<uint8_t> data(n);
  // Avoids a division by zero; a period of 1 has no high half, so the data is constant at 128 -
  // depth.
  if (period == 0) period = 1;
  for (uint32_t i = 0; i < n; ++i)
    data[i] = uint8_t((i % period) < period / 2 ? 128 + depth : 128 - depth);
  return data;
}

}  // namespace s3m
