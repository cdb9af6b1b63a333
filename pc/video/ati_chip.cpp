// SPDX-License-Identifier: MIT
// ATI VGA Wonder: extended registers behind index 1CEh and data 1CFh;
// register B2h bits 1-4 select the bank for reading and writing.
#include <array>

#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class Ati : public TableChip, public PortHandler {
 public:
  Ati() : TableChip(5, "ATI", ModeNumbers{0x62, 0x61, 0x63}) {}
  void attach(Vga&, IoBus& io, Memory& mem) override {
    io.claim(0x1CE, 2, this);
    write_rom_text(mem, 0x0031, "761295520");
  }
  uint8_t in8(uint16_t port) override { return port == 0x1CE ? index_ : ext_[index_]; }
  void out8(uint16_t port, uint8_t value) override {
    if (port == 0x1CE) {
      index_ = value;
      return;
    }
    ext_[index_] = value;
    if (index_ == 0xB2) set_base(uint64_t((value >> 1) & 0x0F) * k64K);
  }
  void reset_banks() override {
    ext_[0xB2] = 0;
    set_base(0);
  }

 private:
  uint8_t index_ = 0;
  std::array<uint8_t, 256> ext_{};
};

}  // namespace

std::unique_ptr<SvgaChip> make_ati_chip() {
  return std::make_unique<Ati>();
}

}  // namespace pc::video
