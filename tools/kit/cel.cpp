// SPDX-License-Identifier: MIT
#include "tools/kit/cel.h"

#include <algorithm>

#include "tools/kit/kit_error.h"

namespace kit {

// Packs an indexed image into CEL bytes and reads such bytes back. encode_cel fills a zeroed
// 800-byte header and palette block by fixed offsets and appends the pixels. decode_cel checks the
// length, then the format, then the pixel count before it copies anything, and ignores the stored
// origin.
std::vector<uint8_t> encode_cel(const IndexedImage& image, int origin_x, int origin_y) {
  std::vector<uint8_t> out(kCelHeader, 0);
  auto put16 = [&](size_t at, int v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t((v >> 8) & 0xFF);
  };
  put16(0, 0x9119);
  put16(2, image.width);
  put16(4, image.height);
  put16(6, origin_x);
  put16(8, origin_y);
  out[10] = 8;
  out[11] = 0;
  const uint32_t size = uint32_t(image.width) * uint32_t(image.height);
  for (int i = 0; i < 4; ++i) out[12 + size_t(i)] = uint8_t(size >> (8 * i));
  for (size_t i = 0; i < 256; ++i) {
    // Drops the low two bits, and decoding puts zeros there: 255 is stored as 63 and comes back as
    // 252.
    out[32 + i * 3] = image.palette[i].r >> 2;
    out[33 + i * 3] = image.palette[i].g >> 2;
    out[34 + i * 3] = image.palette[i].b >> 2;
  }
  out.insert(out.end(), image.pixels.begin(), image.pixels.end());
  return out;
}

IndexedImage decode_cel(const std::vector<uint8_t>& data, const std::string& what) {
  if (data.size() < kCelHeader) fail(what + ": too short for a CEL image");
  if ((data[0] | data[1] << 8) != 0x9119 || data[10] != 8 || data[11] != 0)
    fail(what + ": not an uncompressed 8-bit CEL image");
  const int width = data[2] | data[3] << 8, height = data[4] | data[5] << 8;
  // Bytes after the last pixel are accepted and ignored.
  if (data.size() < kCelHeader + size_t(width) * size_t(height))
    fail(what + ": CEL pixel data ends early");
  IndexedImage out(width, height);
  std::copy_n(data.begin() + long(kCelHeader), out.pixels.size(), out.pixels.begin());
  for (size_t i = 0; i < 256; ++i)
    out.palette[i] = {uint8_t(data[32 + i * 3] << 2), uint8_t(data[33 + i * 3] << 2),
                      uint8_t(data[34 + i * 3] << 2)};
  return out;
}

}  // namespace kit
