// SPDX-License-Identifier: MIT
// Tseng Labs ET4000 (also on the Diamond SpeedStar 24 and STB boards) and
// ET3000: the segment select register at 3CDh.
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

constexpr ModeNumbers kEt4000Modes{0x2E, 0x2F, 0x30};

// ET4000: write bank in the low nibble of 3CDh, read bank in the high nibble.
// The key (03h to 3BFh, A0h to 3D8h) is recorded; the segment register
// answers with or without it.
class Et4000 : public TableChip, public PortHandler {
 public:
  Et4000(int code, const char* name) : TableChip(code, name, kEt4000Modes) {}
  void attach(Vga&, IoBus& io, Memory&) override {
    io.claim(0x3CD, 1, this);
    io.claim(0x3BF, 1, this);
    io.claim(0x3D8, 1, this);
  }
  uint8_t in8(uint16_t port) override { return port == 0x3CD ? segment_ : 0xFF; }
  void out8(uint16_t port, uint8_t value) override {
    if (port == 0x3BF) hercules_compat_ = value;
    if (port == 0x3D8) key_ = (hercules_compat_ == 0x03 && value == 0xA0);
    if (port != 0x3CD) return;
    segment_ = value;
    set_bases(uint64_t(value >> 4) * k64K, uint64_t(value & 0x0F) * k64K);
  }
  void reset_banks() override { out8(0x3CD, 0); }
  bool key() const { return key_; }

 private:
  uint8_t segment_ = 0;
  uint8_t hercules_compat_ = 0;
  bool key_ = false;
};

// ET3000: bits 0-2 write bank, bits 3-5 read bank, bit 6 the segment size
// (set: 64 KB banks; clear: 128 KB banks). It has no CRTC register 33h.
class Et3000 : public TableChip, public PortHandler {
 public:
  Et3000() : TableChip(11, "Tseng ET3000", ModeNumbers{0x2E, 0x2E, 0x30}) {}
  void attach(Vga&, IoBus& io, Memory&) override { io.claim(0x3CD, 1, this); }
  uint8_t in8(uint16_t) override { return segment_; }
  void out8(uint16_t, uint8_t value) override {
    segment_ = value;
    const uint64_t unit = (value & 0x40) ? k64K : 2 * k64K;
    set_bases(((value >> 3) & 7) * unit, (value & 7) * unit);
  }
  void reset_banks() override { out8(0x3CD, 0x40); }
  bool crtc_write(uint8_t index, uint8_t) override { return index == 0x33; }
  std::optional<uint8_t> crtc_read(uint8_t index) override {
    if (index == 0x33) return uint8_t(0x00);
    return std::nullopt;
  }

 private:
  uint8_t segment_ = 0x40;
};

}  // namespace

std::unique_ptr<SvgaChip> make_et4000_chip(int code) {
  const char* name = code == 8 ? "Diamond SpeedStar 24" : code == 9 ? "STB" : "Tseng ET4000";
  return std::make_unique<Et4000>(code, name);
}

std::unique_ptr<SvgaChip> make_et3000_chip() {
  return std::make_unique<Et3000>();
}

}  // namespace pc::video
