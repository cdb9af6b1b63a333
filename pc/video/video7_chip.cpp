// SPDX-License-Identifier: MIT
// Video 7 VRAM: the extensions open with EAh to SR 06h. The bank is spread
// over three registers: bit 0 in SR F9h bit 0, bit 1 in the miscellaneous
// output's bit 5, bits 2-3 in SR F6h (bits 2-3 for writing, bits 0-1 for reading).
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class Video7 : public TableChip {
 public:
  Video7() : TableChip(4, "Video 7", ModeNumbers{0x67, 0x66, 0x69}) {}

  bool seq_write(uint8_t index, uint8_t value) override {
    if (index == 0x06) {
      if (value == 0xEA) enabled_ = true;
      if (value == 0xAE) enabled_ = false;
      return true;
    }
    if (index != 0xF6 && index != 0xF9) return false;
    if (!enabled_) return true;  // locked: the write goes nowhere
    (index == 0xF6 ? f6_ : f9_) = value;
    update();
    return true;
  }
  std::optional<uint8_t> seq_read(uint8_t index) override {
    if (index == 0x06) return uint8_t(enabled_ ? 1 : 0);
    if (index == 0xF6) return enabled_ ? f6_ : uint8_t(0);
    if (index == 0xF9) return enabled_ ? f9_ : uint8_t(0);
    return std::nullopt;
  }
  void misc_written(uint8_t value) override {
    page_bit_ = (value >> 5) & 1;
    update();
  }
  uint8_t mode_misc(uint8_t misc) const override { return misc & 0xDF; }
  void reset_banks() override {
    f6_ = f9_ = 0;
    update();
  }

 private:
  void update() {
    const uint32_t low = uint32_t(page_bit_ << 1) | (f9_ & 1u);
    const uint32_t write = (f6_ & 0x0Cu) | low;
    const uint32_t read = ((f6_ & 0x03u) << 2) | low;
    set_bases(uint64_t(read) * k64K, uint64_t(write) * k64K);
  }

  bool enabled_ = false;
  uint8_t f6_ = 0, f9_ = 0, page_bit_ = 0;
};

}  // namespace

std::unique_ptr<SvgaChip> make_video7_chip() {
  return std::make_unique<Video7>();
}

}  // namespace pc::video
