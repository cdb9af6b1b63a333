// SPDX-License-Identifier: MIT
// Everex Viewpoint: bank bit 0 is SR 08h bit 7, bank bit 1 the inverse of the
// miscellaneous output's bit 5, and bank bit 2 is bit 2 of SR 0Eh, the bank
// register of the Trident core that the boards with 640 x 480 x 256 carry
// (five banks: two bits reach only four). Its BIOS sets the 256-colour modes
// with AX = 0070h and the mode in BL.
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class Everex : public TableChip {
 public:
  Everex() : TableChip(12, "Everex", {}) {}
  bool seq_write(uint8_t index, uint8_t value) override {
    if (index == 0x08) {
      sr08_ = value;
    } else if (index == 0x0E) {
      sr0e_ = value;
    } else {
      return false;
    }
    update();
    return true;
  }
  std::optional<uint8_t> seq_read(uint8_t index) override {
    if (index == 0x08) return sr08_;
    if (index == 0x0E) return sr0e_;
    return std::nullopt;
  }
  void misc_written(uint8_t value) override {
    page_bit_ = (value >> 5) & 1;
    update();
  }
  uint8_t mode_misc(uint8_t misc) const override { return misc | 0x20; }
  void reset_banks() override {
    sr08_ = 0;
    sr0e_ = 0;
    update();
  }
  // BL = 30h and BL = 31h both give 640 x 480 x 256: the program asks for
  // either, depending on how it was started, and means 640 x 480 each time.
  std::optional<VideoMode> bios_extension(const Regs& r) const override {
    if (r.ax == 0x0070 && (r.bl() == 0x30 || r.bl() == 0x31)) return packed_mode(r.bl(), 640, 480);
    return std::nullopt;
  }

 private:
  void update() {
    const uint32_t bank = ((sr08_ >> 7) & 1u) | (page_bit_ ? 0u : 2u) | (sr0e_ & 4u);
    set_base(uint64_t(bank) * k64K);
  }
  uint8_t sr08_ = 0;
  uint8_t sr0e_ = 0;
  uint8_t page_bit_ = 1;
};

}  // namespace

std::unique_ptr<SvgaChip> make_everex_chip() {
  return std::make_unique<Everex>();
}

}  // namespace pc::video
