// SPDX-License-Identifier: MIT
// Which chip stands in for each adapter code, and their BIOS mode tables.
#include "pc/layout.h"
#include "pc/video/chip_base.h"
#include "pc/video/vesa_chip.h"

namespace pc::video {

// Builds the chip object for an adapter code and gives the table-driven chips their shared mode
// lookup and ROM text writer. The lookup tests the three table entries in a fixed order, with 0
// meaning the chip lacks that size. Where two entries are equal the first test wins: the S3 table
// holds 69h twice, and 69h comes back as 640 x 480.
std::optional<VideoMode> TableChip::bios_mode(uint8_t number) const {
  if (number == 0) return std::nullopt;
  if (number == modes_.m640x480) return packed_mode(number, 640, 480);
  if (number == modes_.m640x400) return packed_mode(number, 640, 400);
  if (number == modes_.m800x600) return packed_mode(number, 800, 600);
  return std::nullopt;
}

void write_rom_text(Memory& mem, uint16_t offset, const char* text) {
  // The terminating zero is not written, so the byte after the text keeps what it held; the offset
  // wraps within the segment.
  for (uint16_t i = 0; text[i]; ++i)
    mem.w8({layout::kVideoRomSeg, uint16_t(offset + i)}, uint8_t(text[i]));
}

namespace {
class PlainVga : public TableChip {
 public:
  explicit PlainVga(int code) : TableChip(code, "VGA", {}) {}
};
}  // namespace

std::unique_ptr<SvgaChip> make_plain_vga(int code) {
  return std::make_unique<PlainVga>(code);
}

std::unique_ptr<SvgaChip> make_svga_chip(int code) {
  switch (code) {
    case 0:
    case 17:
    case 21: return make_gc_bank_chip(code);
    case 1: return std::make_unique<VesaChip>();
    case 2: return make_trident_chip();
    case 3:
    case 8:
    case 9: return make_et4000_chip(code);
    case 4: return make_video7_chip();
    case 5: return make_ati_chip();
    case 6: return make_ahead_a_chip();
    case 7: return make_ahead_b_chip();
    case 10: return make_ncr_chip();
    case 11: return make_et3000_chip();
    case 12: return make_everex_chip();
    case 13: return make_oak_chip();
    case 14: return make_chips_tech_chip();
    case 15:
    case 19:
    case 20: return make_port_bank_chip(code);
    case 16: return make_s3_chip();
    case 18:
    case 22: return make_macronix_chip(code);
    default: return make_plain_vga(code);
  }
}

}  // namespace pc::video
