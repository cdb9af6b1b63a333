// SPDX-License-Identifier: MIT
// Trident 8900: reading SR 0Bh switches the chip to its new register set,
// writing it to the old one. In the new set SR 0Eh holds the bank, bits 0-3,
// with bit 1 inverted as it is written (so writing 0 reads back 2).
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class Trident : public TableChip {
 public:
  Trident() : TableChip(2, "Trident 8900", ModeNumbers{0x5D, 0x5C, 0x5E}) {}

  bool seq_write(uint8_t index, uint8_t value) override {
    if (index == 0x0B) {
      new_mode_ = false;
      return true;
    }
    if (index != 0x0E) return false;
    if (new_mode_) {
      new_0e_ = value ^ 0x02;
      set_base(uint64_t(new_0e_ & 0x0F) * k64K);
    } else {
      old_0e_ = value;
    }
    return true;
  }
  std::optional<uint8_t> seq_read(uint8_t index) override {
    if (index == 0x0B) {
      new_mode_ = true;
      return uint8_t(0x33);  // chip version
    }
    if (index == 0x0E) return new_mode_ ? new_0e_ : old_0e_;
    return std::nullopt;
  }
  void reset_banks() override {
    new_mode_ = true;
    new_0e_ = 0;
    set_base(0);
  }

 private:
  bool new_mode_ = true;
  uint8_t new_0e_ = 0;
  uint8_t old_0e_ = 0;
};

}  // namespace

std::unique_ptr<SvgaChip> make_trident_chip() {
  return std::make_unique<Trident>();
}

}  // namespace pc::video
