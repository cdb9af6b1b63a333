// SPDX-License-Identifier: MIT
#include "display/window_walk.h"

namespace display {

// Moves pixel rectangles between the frame and packed buffers of width x height bytes, without
// gaps between rows. walk_window supplies the address and running index, and each routine here
// adds just the access to one byte, so bank changes stay in one place.
void copy_to_frame(Program& p, uint32_t start, uint16_t width, uint16_t height,
                   const uint8_t* src) {
  pc::Memory& mem = p.m.mem;
  walk_window(p, start, width, height, [&](uint32_t at, size_t i) { mem.write8(at, src[i]); });
}

void draw_transparent(Program& p, uint32_t start, uint16_t width, uint16_t height,
                      const uint8_t* src) {
  pc::Memory& mem = p.m.mem;
  walk_window(p, start, width, height, [&](uint32_t at, size_t i) {
    if (src[i] != 0) mem.write8(at, src[i]);
  });
}

void copy_from_frame(Program& p, uint32_t start, uint16_t width, uint16_t height, uint8_t* dst) {
  pc::Memory& mem = p.m.mem;
  walk_window(p, start, width, height, [&](uint32_t at, size_t i) { dst[i] = mem.read8(at); });
}

}  // namespace display
