// SPDX-License-Identifier: MIT
#include "tools/kit/planar.h"

#include "tools/kit/kit_error.h"

namespace kit {

// Converts between an indexed picture and four one-bit planes laid end to end, with a fixed
// palette that the plane data does not carry. Encoding drops the palette, so decoding puts the
// standard one back.
Palette backdrop_palette() {
  Palette p{};
  for (size_t i = 0; i < kBackdropColours.size(); ++i) {
    const Rgb c = kBackdropColours[i];
    // 6-bit to 8-bit the way a DAC shows it: repeat the top bits.
    p[i] = {uint8_t(c.r << 2 | c.r >> 4), uint8_t(c.g << 2 | c.g >> 4),
            uint8_t(c.b << 2 | c.b >> 4)};
  }
  return p;
}

std::vector<uint8_t> encode_planes(const IndexedImage& image) {
  if (image.width != 640 || image.height != 480) fail("the setup backdrop must be 640 x 480");
  std::vector<uint8_t> out(kBackdropBytes, 0);
  // Each plane takes 480 x 80 = 38400 bytes. Pixel (9, 0) in colour 5 sets bit 40h of byte 1 in
  // planes 0 and 2; colour bits above the lowest four are not stored.
  for (int plane = 0; plane < 4; ++plane)
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (image.at(x, y) >> plane & 1)
          out[size_t(plane) * 38400 + size_t(y) * 80 + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  return out;
}

IndexedImage decode_planes(const std::vector<uint8_t>& planes) {
  if (planes.size() != kBackdropBytes) fail("a setup backdrop is 153,600 bytes");
  IndexedImage out(640, 480);
  out.palette = backdrop_palette();
  for (int plane = 0; plane < 4; ++plane)
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (planes[size_t(plane) * 38400 + size_t(y) * 80 + size_t(x / 8)] & (0x80 >> (x % 8)))
          out.at(x, y) |= uint8_t(1 << plane);
  return out;
}

}  // namespace kit
