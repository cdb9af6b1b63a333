// SPDX-License-Identifier: MIT
// The VGA's memory window: the memory map select, the bank bases of the SVGA
// chip, chain-4 and odd/even addressing, and the planar read and write modes.
//
// Video memory is one array of bytes. Chain-4 and odd/even modes use it
// byte for byte; the planar modes keep plane p of plane offset o at 4 x o + p,
// as the card's 32-bit wide memory does.
#include <algorithm>
#include <cstring>

#include "pc/video/vga.h"

namespace pc::video {

namespace {

uint8_t rotate_right(uint8_t v, int n) {
  n &= 7;
  return n ? uint8_t((v >> n) | (v << (8 - n))) : v;
}

uint8_t spread(uint8_t bits, int plane) {
  return (bits >> plane) & 1 ? 0xFF : 0x00;
}

}  // namespace

int32_t Vga::window_offset(uint32_t linear) const {
  switch ((gc_[6] >> 2) & 3) {
    case 0: return int32_t(linear - 0xA0000);
    case 1: return linear < 0xB0000 ? int32_t(linear - 0xA0000) : -1;
    case 2: return (linear >= 0xB0000 && linear < 0xB8000) ? int32_t(linear - 0xB0000) : -1;
    default: return linear >= 0xB8000 ? int32_t(linear - 0xB8000) : -1;
  }
}

uint8_t Vga::read8(uint32_t linear) {
  int32_t off = window_offset(linear);
  if (off < 0) return 0xFF;
  uint32_t at = chip_->read_base() + uint32_t(off);
  if ((seq_[4] & 0x08) || (gc_[5] & 0x10)) return vram_[at % kVideoMemory];
  return planar_read(at);
}

void Vga::write8(uint32_t linear, uint8_t value) {
  int32_t off = window_offset(linear);
  if (off < 0) return;
  uint32_t at = chip_->write_base() + uint32_t(off);
  if (seq_[4] & 0x08) {  // chain 4: the low address bits pick the plane
    if (seq_[2] & (1u << (at & 3))) vram_[at % kVideoMemory] = value;
    return;
  }
  if (gc_[5] & 0x10) {  // odd/even: characters in plane 0, attributes in plane 1
    if (seq_[2] & (1u << (at & 1))) vram_[at % kVideoMemory] = value;
    return;
  }
  planar_write(at, value);
}

// Bulk copies for the packed 256-colour layout with every plane enabled, the
// case of the screen store's moves; anything else goes byte by byte.
bool Vga::read_block(uint32_t linear, uint8_t* dst, size_t n) {
  if (n == 0) return true;
  if (!(seq_[4] & 0x08)) return false;
  int32_t first = window_offset(linear);
  int32_t last = window_offset(uint32_t(linear + n - 1));
  if (first < 0 || last - first != int32_t(n - 1)) return false;
  for (size_t i = 0; i < n;) {
    uint32_t at = (chip_->read_base() + uint32_t(first) + uint32_t(i)) % kVideoMemory;
    size_t run = std::min<size_t>(n - i, kVideoMemory - at);
    std::memcpy(dst + i, &vram_[at], run);
    i += run;
  }
  return true;
}

bool Vga::write_block(uint32_t linear, const uint8_t* src, size_t n) {
  if (n == 0) return true;
  if (!(seq_[4] & 0x08) || (seq_[2] & 0x0F) != 0x0F) return false;
  int32_t first = window_offset(linear);
  int32_t last = window_offset(uint32_t(linear + n - 1));
  if (first < 0 || last - first != int32_t(n - 1)) return false;
  for (size_t i = 0; i < n;) {
    uint32_t at = (chip_->write_base() + uint32_t(first) + uint32_t(i)) % kVideoMemory;
    size_t run = std::min<size_t>(n - i, kVideoMemory - at);
    std::memcpy(&vram_[at], src + i, run);
    i += run;
  }
  return true;
}

uint8_t Vga::planar_read(uint32_t offset) {
  uint32_t base = (offset % (kVideoMemory / 4)) * 4;
  for (int p = 0; p < 4; ++p) latch_[p] = vram_[base + p];
  if (gc_[5] & 0x08) {  // read mode 1: colour compare
    uint8_t result = 0xFF;
    for (int p = 0; p < 4; ++p)
      if (gc_[7] & (1 << p)) result &= uint8_t(~(latch_[p] ^ spread(gc_[2], p)));
    return result;
  }
  return latch_[gc_[4] & 3];
}

void Vga::planar_write(uint32_t offset, uint8_t value) {
  uint32_t base = (offset % (kVideoMemory / 4)) * 4;
  const int write_mode = gc_[5] & 3;
  const int function = (gc_[3] >> 3) & 3;
  const uint8_t rotated = rotate_right(value, gc_[3] & 7);
  uint8_t mask = gc_[8];
  if (write_mode == 3) mask &= rotated;
  for (int p = 0; p < 4; ++p) {
    if (!(seq_[2] & (1 << p))) continue;
    uint8_t data = 0;
    switch (write_mode) {
      case 0: data = (gc_[1] >> p) & 1 ? spread(gc_[0], p) : rotated; break;
      case 1: vram_[base + p] = latch_[p]; continue;
      case 2: data = spread(value, p); break;
      default: data = spread(gc_[0], p); break;
    }
    switch (function) {
      case 1: data &= latch_[p]; break;
      case 2: data |= latch_[p]; break;
      case 3: data ^= latch_[p]; break;
      default: break;
    }
    vram_[base + p] = uint8_t((data & mask) | (latch_[p] & ~mask));
  }
}

}  // namespace pc::video
