// SPDX-License-Identifier: MIT
// The 640 x 480 x 256 frame as the program sees it: one byte a pixel, 640 bytes
// a row, reached through the 64 KB window at A000h. A pixel's LinearOffset
// y x 640 + x has the bank in its high word and the window offset in its low word.
#pragma once
#include <cstdint>

namespace display {

inline constexpr uint16_t kFrameWidth = 640;
inline constexpr uint16_t kFrameHeight = 480;
inline constexpr uint32_t kFrameBytes = 307200;
inline constexpr uint32_t kWindowLinear = 0xA0000;  // A000h:0000h
inline constexpr uint16_t kWindowSeg = 0xA000;
inline constexpr uint8_t kFrameBanks = 5;  // banks 0 to 4 hold the frame

constexpr uint32_t linear_offset(uint16_t x, uint16_t y) {
  return uint32_t(y) * kFrameWidth + x;
}

}  // namespace display
