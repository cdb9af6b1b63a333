// SPDX-License-Identifier: MIT
#include "display/pointer.h"

#include <algorithm>

#include "base/program.h"
#include "display/frame_geometry.h"
#include "display/window_walk.h"

namespace display {

namespace {

void move_pointer(Program& p, uint16_t x, uint16_t y, PointerKind kind) {
  if (!p.reader.mouse_present) return;
  // The input layer keeps the mouse inside these bounds; a place beyond them
  // is held at the edge so the sprite never runs into the next row.
  x = std::min(x, kPointerMaxX);
  y = std::min(y, kPointerMaxY);
  DisplayState& d = p.display;
  d.pointer_new_pos = linear_offset(x, y);
  hide_pointer(p);
  save_pointer_background(p);
  d.pointer_old_pos = d.pointer_new_pos;
  draw_transparent(p, d.pointer_new_pos, kPointerSize, kPointerSize,
                   p.issue.pointer_images[kind].data());
}

}  // namespace

PointerKind pointer_image_for(uint16_t x, uint16_t y) {
  const bool beside_list = y >= 100 && y <= 400;
  if (x <= 10 && beside_list) return kPrevPointer;
  if (x >= 620 && beside_list) return kNextPointer;
  return kArrowPointer;
}

void draw_pointer(Program& p, uint16_t x, uint16_t y) {
  move_pointer(p, x, y, pointer_image_for(x, y));
}

void draw_save_pointer(Program& p, uint16_t x, uint16_t y) {
  move_pointer(p, x, y, kSavePointer);
}

void hide_pointer(Program& p) {
  copy_to_frame(p, p.display.pointer_old_pos, kPointerSize, kPointerSize,
                p.display.pointer_background.data());
}

void save_pointer_background(Program& p) {
  copy_from_frame(p, p.display.pointer_new_pos, kPointerSize, kPointerSize,
                  p.display.pointer_background.data());
}

}  // namespace display
