// SPDX-License-Identifier: MIT
// What the monitor shows now: the current mode's frame rendered from video
// memory. The 16- and 256-colour modes give palette indices (after the
// attribute controller and the pixel mask) and the DAC scaled to 8 bits; text
// mode gives 720 x 400 RGB drawn with the ROM font. While the refresh is off
// the picture is black.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc::video {

class Vga;

struct Picture {
  int width = 0, height = 0;
  bool indexed = false;                // pixels are DAC indices; palette gives their colours
  std::vector<uint8_t> pixels;         // width x height DAC indices (also filled in text mode)
  std::array<uint8_t, 768> palette{};  // the DAC, each 6-bit value scaled to 8 bits
  std::vector<uint8_t> rgb;            // width x height x 3, text mode only
};

Picture render_picture(const Vga& vga);
// The colours of a picture, red, green, blue a pixel, whatever its kind.
std::vector<uint8_t> picture_rgb(const Picture& picture);
// A 6-bit DAC value as 8 bits: 0 stays 0, 63 becomes 255.
constexpr uint8_t dac_to_8bit(uint8_t v) {
  return uint8_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4));
}

}  // namespace pc::video
