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

// ArrowPointer, NextPointer, PrevPointer and SavePointer as the program carries
// them; an issue may bring its own in the table "pointer_images".
const std::array<PointerImage, 4>& default_pointer_images();

}  // namespace display
