// SPDX-License-Identifier: MIT
#include "display/buttons.h"

#include <algorithm>
#include <vector>

#include "base/program.h"
#include "display/frame_geometry.h"
#include "display/pointer.h"
#include "display/window_walk.h"

namespace display {

namespace {

uint16_t le16(const uint8_t* b) {
  return uint16_t(b[0] | b[1] << 8);
}

// Width and height are the little-endian words at bytes 2 and 4, so a 68 x 30 image takes 800 +
// 2040 = 2840 bytes. The cast keeps the product out of int, which two large words would overflow.
size_t cel_size(const uint8_t* image) {
  return kCelPixelsOffset + size_t(le16(image + 2)) * le16(image + 4);
}

}  // namespace

void blit_image(Program& p, uint16_t x, uint16_t y, const uint8_t* image, size_t size) {
  // The size test must come before the header reads below, and the width test before the division.
  if (image == nullptr || size < kCelPixelsOffset || x >= kFrameWidth || y >= kFrameHeight) return;
  const uint16_t width = le16(image + 2);
  const uint16_t height = le16(image + 4);
  if (width == 0) return;
  const uint8_t* pixels = image + kCelPixelsOffset;
  // Rounds down, so a row cut short by the end of the data is not drawn.
  const size_t whole_rows = (size - kCelPixelsOffset) / width;
  const uint16_t rows = uint16_t(std::min<size_t>({height, whole_rows, size_t(kFrameHeight - y)}));
  const uint16_t cols = std::min<uint16_t>(width, uint16_t(kFrameWidth - x));
  if (cols == width) {
    copy_to_frame(p, linear_offset(x, y), width, rows, pixels);
    return;
  }
  // An image running past the right edge: only its visible columns.
  std::vector<uint8_t> visible(size_t(cols) * rows);
  // Packs the visible part of each row without gaps, the layout the full-width call above also
  // passes.
  for (uint16_t r = 0; r < rows; ++r)
    std::copy_n(pixels + size_t(r) * width, cols, visible.begin() + long(size_t(r) * cols));
  copy_to_frame(p, linear_offset(x, y), cols, rows, visible.data());
}

// The images lie end to end with no index, so each header before the wanted one is read to step
// over it.
const uint8_t* button_image(const Program& p, uint8_t number, size_t& size) {
  const std::vector<uint8_t>& all = p.issue.button_images;
  size_t at = 0;
  for (uint8_t n = 1; n <= kButtonImageCount; ++n) {
    if (all.size() - at < kCelPixelsOffset) break;
    // Clamping to the bytes left keeps `at` within the table, so the subtraction above cannot
    // wrap.
    const size_t length = std::min(cel_size(all.data() + at), all.size() - at);
    if (n == number) {
      size = length;
      return all.data() + at;
    }
    at += length;
  }
  size = 0;
  return nullptr;
}

namespace {

void blit_button(Program& p, ButtonId button, Look look) {
  const ButtonPlace& place = kButtons[button % kButtons.size()];
  hide_pointer(p);
  size_t size = 0;
  const uint8_t* image =
      button_image(p, look == Look::kPressed ? place.pressed_image : place.raised_image, size);
  blit_image(p, place.x, kButtonTop, image, size);
}

}  // namespace

void draw_page_button_look(Program& p, ButtonId button, Look look) {
  blit_button(p, button, look);
  save_pointer_background(p);
  hide_pointer(p);
}

void draw_button(Program& p, ButtonId button, Look look) {
  blit_button(p, button, look);
  if (p.reader.mouse_present) {
    for (;;) {
      pc::Regs r;
      r.ax = 0x0003;  // position and buttons
      p.m.intr(0x33, r);
      // BX has one bit per held button, so zero means all are released.
      if (r.bx == 0) break;
    }
  }
  save_pointer_background(p);
  hide_pointer(p);
}

}  // namespace display
