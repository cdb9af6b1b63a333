// SPDX-License-Identifier: MIT
// The setup backdrop: a 640 x 480 picture in the six colours of the setup
// screen, stored as the four VGA planes (bit k of every pixel in plane k, 80
// bytes a row, leftmost pixel in the top bit), 153,600 bytes.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/kit/image.h"

namespace kit {

inline constexpr size_t kBackdropBytes = 153600;

// The setup screen's six colours as 6-bit DAC values.
inline constexpr std::array<Rgb, 6> kBackdropColours = {Rgb{51, 51, 51}, Rgb{41, 28, 23},
                                                        Rgb{0, 0, 0},    Rgb{39, 54, 42},
                                                        Rgb{16, 16, 16}, Rgb{32, 32, 32}};

// The six colours as 8-bit values, the rest of the palette black.
Palette backdrop_palette();

std::vector<uint8_t> encode_planes(const IndexedImage& image);  // 640 x 480, colours 0-15
IndexedImage decode_planes(const std::vector<uint8_t>& planes);

}  // namespace kit
