// SPDX-License-Identifier: MIT
// Chips and Technologies 82C45x. Setup mode (46E8h bit 4) opens the global
// enable register at 103h, whose bit 7 enables the extended registers behind
// index 3D6h and data 3D7h. XR 10h is the bank in 16 KB units.
#include <array>

#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class ChipsTech : public TableChip, public PortHandler {
 public:
  ChipsTech() : TableChip(14, "Chips and Technologies", ModeNumbers{0x79, 0x78, 0x7B}) {}
  void attach(Vga&, IoBus& io, Memory&) override {
    io.claim(0x46E8, 1, this);
    io.claim(0x0103, 1, this);
    io.claim(0x03D6, 2, this);
  }
  uint8_t in8(uint16_t port) override {
    switch (port) {
      case 0x0103: return setup_ ? uint8_t(extended_ ? 0x80 : 0x00) : uint8_t(0xFF);
      case 0x03D6: return index_;
      case 0x03D7: return extended_ ? xr_[index_] : uint8_t(0xFF);
      default: return 0xFF;
    }
  }
  void out8(uint16_t port, uint8_t value) override {
    switch (port) {
      case 0x46E8: setup_ = (value & 0x10) != 0; return;
      case 0x0103:
        if (setup_) extended_ = (value & 0x80) != 0;
        return;
      case 0x03D6: index_ = value; return;
      case 0x03D7:
        if (!extended_) return;
        xr_[index_] = value;
        if (index_ == 0x10) set_base(uint64_t(value) * k16K);
        return;
      default: return;
    }
  }
  void reset_banks() override {
    xr_[0x10] = 0;
    set_base(0);
  }

 private:
  bool setup_ = false;
  bool extended_ = false;
  uint8_t index_ = 0;
  std::array<uint8_t, 256> xr_{};
};

}  // namespace

std::unique_ptr<SvgaChip> make_chips_tech_chip() {
  return std::make_unique<ChipsTech>();
}

}  // namespace pc::video
