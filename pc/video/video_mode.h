// SPDX-License-Identifier: MIT
// The video modes the stand-in card can show and what distinguishes them.
#pragma once
#include <cstdint>

namespace pc::video {

enum class ModeKind : uint8_t {
  Text,       // 80 x 25 characters, cells of character and attribute at B800h
  Planar16,   // four bit planes, 16 colours through the attribute palette
  Packed256,  // one byte a pixel, 256 colours through the DAC
};

struct VideoMode {
  uint16_t number = 3;  // BIOS mode number (or VBE mode number, 100h and up)
  ModeKind kind = ModeKind::Text;
  int width = 80;   // pixels, or characters in text mode
  int height = 25;  // pixels, or rows in text mode
  int hz = 70;      // vertical refresh: 70 Hz for 400-line timings, 60 Hz for 480 and more
  bool operator==(const VideoMode&) const = default;
};

constexpr VideoMode kMode3{0x03, ModeKind::Text, 80, 25, 70};
constexpr VideoMode kMode12{0x12, ModeKind::Planar16, 640, 480, 60};
constexpr VideoMode kMode13{0x13, ModeKind::Packed256, 320, 200, 70};

constexpr VideoMode packed_mode(uint16_t number, int width, int height) {
  return {number, ModeKind::Packed256, width, height, height <= 400 ? 70 : 60};
}

}  // namespace pc::video
