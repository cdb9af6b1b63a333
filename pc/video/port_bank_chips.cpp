// SPDX-License-Identifier: MIT
// Chips whose bank is one port of its own: Realtek RTG3106 and Avance Logic
// AL2101 at 3D7h, Primus P2000 at 3D6h; each selects the 64 KB bank for
// reading and writing. The Realtek answers CRTC 1Fh with its identifier 2Ah.
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class PortBankChip : public TableChip, public PortHandler {
 public:
  PortBankChip(int code, const char* name, ModeNumbers modes, uint16_t port, bool realtek_id)
      : TableChip(code, name, modes), port_(port), realtek_id_(realtek_id) {}
  void attach(Vga&, IoBus& io, Memory&) override { io.claim(port_, 1, this); }
  uint8_t in8(uint16_t) override { return bank_; }
  void out8(uint16_t, uint8_t value) override {
    bank_ = value;
    set_base(uint64_t(value) * k64K);
  }
  void reset_banks() override { out8(port_, 0); }
  bool crtc_write(uint8_t index, uint8_t) override { return realtek_id_ && index == 0x1F; }
  std::optional<uint8_t> crtc_read(uint8_t index) override {
    if (realtek_id_ && index == 0x1F) return uint8_t(0x2A);
    return std::nullopt;
  }

 private:
  uint16_t port_;
  bool realtek_id_;
  uint8_t bank_ = 0;
};

}  // namespace

std::unique_ptr<SvgaChip> make_port_bank_chip(int code) {
  switch (code) {
    case 15:
      return std::make_unique<PortBankChip>(15, "Realtek", ModeNumbers{0x26, 0x25, 0x27}, 0x3D7,
                                            true);
    case 19:
      return std::make_unique<PortBankChip>(19, "Primus P2000", ModeNumbers{0x2D, 0x2D, 0x2B},
                                            0x3D6, false);
    default:
      return std::make_unique<PortBankChip>(20, "Avance AL2101", ModeNumbers{0x2A, 0x29, 0x2C},
                                            0x3D7, false);
  }
}

}  // namespace pc::video
