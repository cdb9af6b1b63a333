// SPDX-License-Identifier: MIT
// Oak OTI-067: extended registers behind index 3DEh and data 3DFh. Register
// 11h holds the write bank in its low nibble and the read bank in its high
// nibble; the BIOS leaves index 11h selected, so a program writes 3DFh alone.
#include <array>

#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class Oak : public TableChip, public PortHandler {
 public:
  Oak() : TableChip(13, "Oak", ModeNumbers{0x53, 0x53, 0x54}) {}
  void attach(Vga&, IoBus& io, Memory&) override { io.claim(0x3DE, 2, this); }
  uint8_t in8(uint16_t port) override { return port == 0x3DE ? index_ : regs_[index_]; }
  void out8(uint16_t port, uint8_t value) override {
    if (port == 0x3DE) {
      index_ = value;
      return;
    }
    regs_[index_] = value;
    if (index_ == 0x11) set_bases(uint64_t(value >> 4) * k64K, uint64_t(value & 0x0F) * k64K);
  }
  void reset_banks() override {
    index_ = 0x11;
    out8(0x3DF, 0);
  }

 private:
  uint8_t index_ = 0x11;
  std::array<uint8_t, 256> regs_{};
};

}  // namespace

std::unique_ptr<SvgaChip> make_oak_chip() {
  return std::make_unique<Oak>();
}

}  // namespace pc::video
