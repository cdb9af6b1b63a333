// SPDX-License-Identifier: MIT
// Parts shared by the SVGA chips: the adapter's BIOS mode numbers and the
// factories of each chip family.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "pc/video/svga_chip.h"

namespace pc::video {

constexpr uint32_t k64K = 0x10000;
constexpr uint32_t k16K = 0x4000;
constexpr uint32_t k4K = 0x1000;

// The BIOS mode numbers of an adapter's 640 x 480, 640 x 400 and 800 x 600
// modes in 256 colours (0: none).
struct ModeNumbers {
  uint8_t m640x480 = 0;
  uint8_t m640x400 = 0;
  uint8_t m800x600 = 0;
};

// A chip with a name, an adapter code and its BIOS modes.
class TableChip : public SvgaChip {
 public:
  TableChip(int code, const char* name, ModeNumbers modes)
      : code_(code), name_(name), modes_(modes) {}
  int code() const override { return code_; }
  const char* name() const override { return name_; }
  std::optional<VideoMode> bios_mode(uint8_t number) const override;

 private:
  int code_;
  const char* name_;
  ModeNumbers modes_;
};

// Writes text into the video BIOS ROM image at C000h:offset.
void write_rom_text(Memory& mem, uint16_t offset, const char* text);

std::unique_ptr<SvgaChip> make_plain_vga(int code);
std::unique_ptr<SvgaChip> make_gc_bank_chip(int code);    // 0, 17, 21
std::unique_ptr<SvgaChip> make_trident_chip();            // 2
std::unique_ptr<SvgaChip> make_et4000_chip(int code);     // 3, 8, 9
std::unique_ptr<SvgaChip> make_et3000_chip();             // 11
std::unique_ptr<SvgaChip> make_video7_chip();             // 4
std::unique_ptr<SvgaChip> make_ati_chip();                // 5
std::unique_ptr<SvgaChip> make_ahead_a_chip();            // 6
std::unique_ptr<SvgaChip> make_ahead_b_chip();            // 7
std::unique_ptr<SvgaChip> make_ncr_chip();                // 10
std::unique_ptr<SvgaChip> make_everex_chip();             // 12
std::unique_ptr<SvgaChip> make_oak_chip();                // 13
std::unique_ptr<SvgaChip> make_chips_tech_chip();         // 14
std::unique_ptr<SvgaChip> make_port_bank_chip(int code);  // 15, 19, 20
std::unique_ptr<SvgaChip> make_s3_chip();                 // 16
std::unique_ptr<SvgaChip> make_macronix_chip(int code);   // 18, 22

}  // namespace pc::video
