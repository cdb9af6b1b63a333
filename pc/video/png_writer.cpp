// SPDX-License-Identifier: MIT
#include "pc/video/png_writer.h"

#include <algorithm>
#include <cstdio>

namespace pc::video {

namespace {

void put32(std::vector<uint8_t>& out, uint32_t v) {
  // Most significant byte first, as PNG fields and the zlib checksum need: 01020304h goes out as
  // 01 02 03 04.
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  put32(out, uint32_t(data.size()));
  // Taken after the length is written, because the chunk's CRC covers the type and data but not
  // the length.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks (at most 65,535 bytes each).
std::vector<uint8_t> zlib_stored(const std::vector<uint8_t>& raw) {
  std::vector<uint8_t> z = {0x78, 0x01};
  size_t at = 0;
  // The body runs at least once, so empty input still yields the final block that a deflate stream
  // must have.
  do {
    const size_t n = std::min<size_t>(raw.size() - at, 0xFFFF);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    // The length and its complement go low byte first, unlike put32(): n = 5 gives 05 00 FA FF.
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + n));
    at += n;
  } while (at < raw.size());
  put32(z, adler32(raw.data(), raw.size()));
  return z;
}

std::vector<uint8_t> encode(int width, int height, uint8_t colour_type, int bytes_per_pixel,
                            const std::vector<uint8_t>& samples,
                            const std::array<uint8_t, 768>* palette, Deflater deflate) {
  // An empty result means failure, which write_png() turns into false.
  if (width <= 0 || height <= 0) return {};
  const size_t row = size_t(width) * size_t(bytes_per_pixel);
  std::vector<uint8_t> raw;
  raw.reserve((row + 1) * size_t(height));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (size_t i = 0; i < row; ++i) {
      const size_t at = size_t(y) * row + i;
      // Samples that run short are padded with 0, so the image always has the size that IHDR
      // declares.
      raw.push_back(at < samples.size() ? samples[at] : 0);
    }
  }
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  put32(ihdr, uint32_t(width));
  put32(ihdr, uint32_t(height));
  ihdr.insert(ihdr.end(), {8, colour_type, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  // The palette has to come before the image data in an indexed PNG.
  if (palette) chunk(out, "PLTE", std::vector<uint8_t>(palette->begin(), palette->end()));
  std::vector<uint8_t> z = deflate ? deflate(raw) : zlib_stored(raw);
  if (z.empty()) return {};
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc) {
  // Inverting on entry and exit lets a caller pass an earlier result as crc to continue over the
  // next piece of data.
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

uint32_t adler32(const uint8_t* data, size_t n) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < n; ++i) {
    // Reducing at each step keeps both sums far from overflow. The single byte 61h gives a = 98
    // and b = 98, so the result is 00620062h.
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<uint8_t> encode_png_indexed(int width, int height, const std::vector<uint8_t>& pixels,
                                        const std::array<uint8_t, 768>& palette, Deflater deflate) {
  return encode(width, height, 3, 1, pixels, &palette, deflate);
}

std::vector<uint8_t> encode_png_rgb(int width, int height, const std::vector<uint8_t>& rgb,
                                    Deflater deflate) {
  return encode(width, height, 2, 3, rgb, nullptr, deflate);
}

std::vector<uint8_t> encode_png(const Picture& picture, Deflater deflate) {
  if (picture.indexed)
    return encode_png_indexed(picture.width, picture.height, picture.pixels, picture.palette,
                              deflate);
  return encode_png_rgb(picture.width, picture.height, picture_rgb(picture), deflate);
}

bool write_png(const std::string& path, const Picture& picture, Deflater deflate) {
  // Encoding before opening means a failed encode leaves an existing file untouched.
  const std::vector<uint8_t> png = encode_png(picture, deflate);
  if (png.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // The file is closed even after a short write, and the close counts too because buffered data
  // may only fail then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace pc::video
