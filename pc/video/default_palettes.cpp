// SPDX-License-Identifier: MIT
#include "pc/video/default_palettes.h"

#include <cstddef>

namespace pc::video {

namespace {
// Writes one DAC entry without range checks: i must be 0 to 255.
void set(std::array<uint8_t, 768>& dac, int i, int r, int g, int b) {
  dac[size_t(i) * 3] = uint8_t(r);
  dac[size_t(i) * 3 + 1] = uint8_t(g);
  dac[size_t(i) * 3 + 2] = uint8_t(b);
}
}  // namespace

std::array<uint8_t, 768> ega_dac() {
  std::array<uint8_t, 768> dac{};
  for (int i = 0; i < 64; ++i) {
    // The upper-case bit adds 42 and the lower-case bit 21, so both reach 63. Index 14h has bits 4
    // and 2 set: red 42, green 21, blue 0, the EGA's brown.
    const int r = ((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21;
    const int g = ((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21;
    const int b = (i & 1) * 42 + ((i >> 3) & 1) * 21;
    set(dac, i, r, g, b);
  }
  return dac;
}

std::array<uint8_t, 768> default_256_dac() {
  std::array<uint8_t, 768> dac{};
  const auto ega = ega_dac();
  for (int i = 0; i < 16; ++i) {
    const size_t from = size_t(kEgaAttributePalette[size_t(i)]) * 3;
    set(dac, i, ega[from], ega[from + 1], ega[from + 2]);
  }
  constexpr int kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) set(dac, 16 + i, kGrey[i], kGrey[i], kGrey[i]);
  int i = 32;
  // Blue varies fastest, so a cube colour sits at 32 + 36r + 6g + b. That ends at 247, and 248 to
  // 255 keep their initial zeros.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) set(dac, i++, r * 63 / 5, g * 63 / 5, b * 63 / 5);
  return dac;
}

}  // namespace pc::video
