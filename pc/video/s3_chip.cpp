// SPDX-License-Identifier: MIT
// S3 86C80x/865/911: the S3 registers CR30h-3Fh open while CR38h holds 48h.
// CR35h bits 0-3 are the 64 KB bank, applied while CR31h bit 0 (base offset
// enable) is set. Writes to them while locked are ignored.
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class S3 : public TableChip {
 public:
  S3() : TableChip(16, "S3", ModeNumbers{0x69, 0x69, 0x6B}) {}
  bool crtc_write(uint8_t index, uint8_t value) override {
    if (index == 0x38) {
      cr38_ = value;
      return true;
    }
    if (index != 0x31 && index != 0x35) return false;
    if (cr38_ != 0x48) return true;  // locked
    (index == 0x31 ? cr31_ : cr35_) = value;
    update();
    return true;
  }
  std::optional<uint8_t> crtc_read(uint8_t index) override {
    if (index == 0x38) return cr38_;
    if (index == 0x31) return cr31_;
    if (index == 0x35) return cr35_;
    return std::nullopt;
  }
  void reset_banks() override {
    cr35_ &= 0xF0;
    update();
  }
  bool locked() const { return cr38_ != 0x48; }

 private:
  void update() { set_base((cr31_ & 1) ? uint64_t(cr35_ & 0x0F) * k64K : 0); }
  uint8_t cr38_ = 0, cr31_ = 0, cr35_ = 0;
};

}  // namespace

std::unique_ptr<SvgaChip> make_s3_chip() {
  return std::make_unique<S3>();
}

}  // namespace pc::video
