// SPDX-License-Identifier: MIT
// Chips whose bank is one graphics controller register in 4 KB units:
// Western Digital Paradise and Cirrus Logic (GC 09h), the old Compaq (GC 45h).
#include "pc/video/chip_base.h"

namespace pc::video {

namespace {

class GcBankChip : public TableChip {
 public:
  GcBankChip(int code, const char* name, ModeNumbers modes, uint8_t index, bool paradise_rom)
      : TableChip(code, name, modes), index_(index), paradise_rom_(paradise_rom) {}

  void attach(Vga&, IoBus&, Memory& mem) override {
    if (paradise_rom_) write_rom_text(mem, 0x007D, "VGA=");
  }
  bool gc_write(uint8_t index, uint8_t value) override {
    if (index != index_) return false;
    bank_ = value;
    set_base(uint64_t(value) * k4K);
    return true;
  }
  std::optional<uint8_t> gc_read(uint8_t index) override {
    if (index != index_) return std::nullopt;
    return bank_;
  }
  void reset_banks() override {
    bank_ = 0;
    set_base(0);
  }

 private:
  uint8_t index_;
  bool paradise_rom_;
  uint8_t bank_ = 0;
};

}  // namespace

std::unique_ptr<SvgaChip> make_gc_bank_chip(int code) {
  switch (code) {
    case 0:
      return std::make_unique<GcBankChip>(0, "WD Paradise", ModeNumbers{0x5F, 0x5E, 0x5C}, 0x09,
                                          true);
    case 17:
      return std::make_unique<GcBankChip>(17, "Cirrus Logic", ModeNumbers{0x5F, 0x5F, 0x5C}, 0x09,
                                          false);
    default:
      return std::make_unique<GcBankChip>(21, "old Compaq", ModeNumbers{0x2E, 0x2E, 0x2F}, 0x45,
                                          false);
  }
}

}  // namespace pc::video
