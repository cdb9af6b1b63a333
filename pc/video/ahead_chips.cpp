// SPDX-License-Identifier: MIT
// Ahead V5000 A and B. Both open their extensions with 20h to GC 0Fh and carry
// "AHEAD" in the BIOS ROM.
// A: bank bit 0 is the miscellaneous output's bit 5; bits 1-3 are bits 0-2 of
//    a register reached through 3CFh (index) and 3D0h (data), index 0.
// B: GC 0Dh, write bank in the low nibble, read bank in the high nibble.
#include <array>

#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

constexpr ModeNumbers kAheadModes{0x61, 0x60, 0x62};

class AheadA : public TableChip, public PortHandler {
 public:
  AheadA() : TableChip(6, "Ahead A", kAheadModes) {}
  void attach(Vga&, IoBus& io, Memory& mem) override {
    io.claim(0x3D0, 1, this);
    write_rom_text(mem, 0x0025, "AHEAD");
  }
  // Every byte at 3CFh also serves the chip as the index for 3D0h.
  void gc_data_port_written(uint8_t value) override { index_ = value; }
  uint8_t in8(uint16_t) override { return regs_[index_ & 0x0F]; }
  void out8(uint16_t, uint8_t value) override {
    regs_[index_ & 0x0F] = value;
    update();
  }
  void misc_written(uint8_t value) override {
    page_bit_ = (value >> 5) & 1;
    update();
  }
  uint8_t mode_misc(uint8_t misc) const override { return misc & 0xDF; }
  void reset_banks() override {
    regs_[0] = 0;
    update();
  }

 private:
  void update() { set_base(uint64_t(((regs_[0] & 7u) << 1) | page_bit_) * k64K); }

  uint8_t index_ = 0;
  std::array<uint8_t, 16> regs_{};
  uint8_t page_bit_ = 0;
};

class AheadB : public TableChip {
 public:
  AheadB() : TableChip(7, "Ahead B", kAheadModes) {}
  void attach(Vga&, IoBus&, Memory& mem) override { write_rom_text(mem, 0x0025, "AHEAD"); }
  bool gc_write(uint8_t index, uint8_t value) override {
    if (index == 0x0F) {
      enabled_ = value == 0x20;
      return false;  // the plain register keeps the value too
    }
    if (index != 0x0D) return false;
    if (!enabled_) return true;
    bank_ = value;
    set_bases(uint64_t(value >> 4) * k64K, uint64_t(value & 0x0F) * k64K);
    return true;
  }
  std::optional<uint8_t> gc_read(uint8_t index) override {
    if (index == 0x0D) return bank_;
    return std::nullopt;
  }
  void reset_banks() override {
    bank_ = 0;
    set_base(0);
  }

 private:
  bool enabled_ = false;
  uint8_t bank_ = 0;
};

}  // namespace

std::unique_ptr<SvgaChip> make_ahead_a_chip() {
  return std::make_unique<AheadA>();
}
std::unique_ptr<SvgaChip> make_ahead_b_chip() {
  return std::make_unique<AheadB>();
}

}  // namespace pc::video
