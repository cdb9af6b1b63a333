// SPDX-License-Identifier: MIT
// The colours the BIOS loads at a mode set (6-bit DAC values).
#pragma once
#include <array>
#include <cstdint>

namespace pc::video {

// The 64 colours of the EGA palette (rgbRGB bits), for the 16-colour modes.
std::array<uint8_t, 768> ega_dac();
// 256 colours: the 16 standard colours, a 16-step grey ramp, a 6 x 6 x 6
// colour cube, then black.
std::array<uint8_t, 768> default_256_dac();
// The attribute controller's palette registers for the 16-colour modes.
constexpr std::array<uint8_t, 16> kEgaAttributePalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace pc::video
