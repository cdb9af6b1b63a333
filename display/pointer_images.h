// SPDX-License-Identifier: MIT
// The pointer's four 16 x 16 images, row by row; 0 is transparent.
#pragma once
#include <array>
#include <cstdint>

namespace display {

using PointerImage = std::array<uint8_t, 256>;

enum PointerKind : uint8_t {
  kArrowPointer = 0,
  kNextPointer = 1,
  kPrevPointer = 2,
  kSavePointer = 3
};

// An image as 16 rows of letters: . transparent, o C5h, # FEh, g 06h, k E1h,
// w 12h.
using PointerPicture = std::array<const char*, 16>;
PointerImage pointer_image(const PointerPicture& rows);

// ArrowPointer, NextPointer, PrevPointer and SavePointer as the program carries
// them, in PointerKind order; an issue may bring its own in the table
// "pointer_images" (the authoring kit's differ in the letters of the arrow's
// logo band and of the disk's label).
extern const std::array<PointerPicture, 4> kPointerPictures;
const std::array<PointerImage, 4>& default_pointer_images();

}  // namespace display
