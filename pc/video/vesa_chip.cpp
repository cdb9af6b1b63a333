// SPDX-License-Identifier: MIT
#include "pc/video/vesa_chip.h"

namespace pc::video {

// Turns window positions into byte bases and VBE numbers into packed modes. At 64 KB granularity
// position 17 gives 110000h, which set_base wraps to 10000h.
void VesaChip::set_window(uint16_t position) {
  position_ = position;
  set_base(uint64_t(position) * granularity_kb_ * 1024u);
}

std::optional<VideoMode> VesaChip::vbe_mode(uint16_t number) {
  switch (number & 0x1FF) {
    case 0x100: return packed_mode(0x100, 640, 400);
    case 0x101: return packed_mode(0x101, 640, 480);
    case 0x103: return packed_mode(0x103, 800, 600);
    default: return std::nullopt;
  }
}

}  // namespace pc::video
