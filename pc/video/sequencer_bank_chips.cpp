// SPDX-License-Identifier: MIT
// Chips whose bank is a sequencer register: NCR 77C22 (SR 18h, 16 KB units),
// Macronix MX68010 (SR C5h, 64 KB banks) and MX86010, whose SR C5h answers
// only while SR A7h holds 87h.
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class SeqBankChip : public TableChip {
 public:
  SeqBankChip(int code, const char* name, ModeNumbers modes, uint8_t index, uint32_t unit,
              bool locked)
      : TableChip(code, name, modes), index_(index), unit_(unit), lockable_(locked) {}

  bool seq_write(uint8_t index, uint8_t value) override {
    if (lockable_ && index == 0xA7) {
      lock_ = value;
      return true;
    }
    if (index != index_) return false;
    if (lockable_ && lock_ != 0x87) return true;  // locked: ignored
    bank_ = value;
    set_base(uint64_t(value) * unit_);
    return true;
  }
  std::optional<uint8_t> seq_read(uint8_t index) override {
    if (lockable_ && index == 0xA7) return lock_;
    if (index == index_) return bank_;
    return std::nullopt;
  }
  void reset_banks() override {
    bank_ = 0;
    set_base(0);
  }

 private:
  uint8_t index_;
  uint32_t unit_;
  bool lockable_;
  uint8_t lock_ = 0;
  uint8_t bank_ = 0;
};

}  // namespace

std::unique_ptr<SvgaChip> make_ncr_chip() {
  return std::make_unique<SeqBankChip>(10, "NCR", ModeNumbers{0x5F, 0x5E, 0x5C}, 0x18, k16K, false);
}

// The MX86010's BIOS mode for 640 x 480 x 256 is taken to be 5Eh.
std::unique_ptr<SvgaChip> make_macronix_chip(int code) {
  if (code == 22)
    return std::make_unique<SeqBankChip>(22, "MX86010", ModeNumbers{0x5E, 0, 0}, 0xC5, k64K, true);
  return std::make_unique<SeqBankChip>(18, "MX68010", ModeNumbers{0x59, 0x58, 0x5A}, 0xC5, k64K,
                                       false);
}

}  // namespace pc::video
