// SPDX-License-Identifier: MIT
// The window walk: how every rectangle copy to or from the frame moves through
// the 64 KB window. The offset advances byte by byte; its wrap to 0 selects the
// next bank, and so does a carry out of the row skip (640 - width) after each row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/program.h"
#include "display/banks.h"
#include "display/frame_geometry.h"

namespace display {

// Walks `height` rows of `width` bytes (width at most 640) from the frame
// position `start`, calling visit(window_linear_address, index) for each byte
// in row order, index counting from 0.
template <class Visit>
void walk_window(Program& p, uint32_t start, uint16_t width, uint16_t height, Visit&& visit) {
  uint8_t bank = uint8_t(start >> 16);
  uint16_t offset = uint16_t(start);
  set_bank(p, bank);
  const uint16_t skip = uint16_t(kFrameWidth - width);
  size_t index = 0;
  for (uint16_t row = 0; row < height; ++row) {
    for (uint16_t col = 0; col < width; ++col) {
      visit(kWindowLinear + offset, index++);
      ++offset;
      if (offset == 0) next_bank(p, bank);
    }
    const uint32_t sum = uint32_t(offset) + skip;
    offset = uint16_t(sum);
    if (sum > 0xFFFF) next_bank(p, bank);
  }
}

// The rectangle copies every drawing routine is made of.
// Writes width x height bytes from src, every byte.
void copy_to_frame(Program& p, uint32_t start, uint16_t width, uint16_t height, const uint8_t* src);
// Writes the non-zero bytes of src; a 0 leaves the frame pixel.
void draw_transparent(Program& p, uint32_t start, uint16_t width, uint16_t height,
                      const uint8_t* src);
// Reads width x height frame bytes into dst.
void copy_from_frame(Program& p, uint32_t start, uint16_t width, uint16_t height, uint8_t* dst);

}  // namespace display
