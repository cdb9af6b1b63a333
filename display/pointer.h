// SPDX-License-Identifier: MIT
// The software pointer: a 16 x 16 sprite with one background buffer. Whoever
// draws while it may be shown calls hide_pointer first and
// save_pointer_background after; the tracking loop's draw_pointer brings it back.
#pragma once
#include <cstdint>

#include "display/pointer_images.h"

struct Program;

namespace display {

inline constexpr uint16_t kPointerSize = 16;
inline constexpr uint16_t kPointerMaxX = 624;
inline constexpr uint16_t kPointerMaxY = 464;

// PREV at the left edge of the working area, NEXT at its right edge, else the arrow.
PointerKind pointer_image_for(uint16_t x, uint16_t y);

// Moves the pointer to (x, y), its image chosen by the place. Nothing without a mouse.
void draw_pointer(Program& p, uint16_t x, uint16_t y);
// The same with the save chooser's image.
void draw_save_pointer(Program& p, uint16_t x, uint16_t y);
// Puts the saved background back where the pointer was last drawn.
void hide_pointer(Program& p);
// Saves the 16 x 16 frame area at the pointer's new place.
void save_pointer_background(Program& p);

}  // namespace display
