// SPDX-License-Identifier: MIT
// Pictures as the kit handles them: true-colour RGBA for sources and
// generators, indexed with an 8-bit palette for the reader's formats.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kit {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // 4 bytes a pixel, row by row

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 255) {}
  uint8_t* at(int x, int y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint8_t* at(int x, int y) const {
    return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  }
  void set(int x, int y, Rgb c, uint8_t a = 255) {
    uint8_t* p = at(x, y);
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = a;
  }
};

using Palette = std::array<Rgb, 256>;  // 8-bit components

struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // one palette index a pixel
  Palette palette{};

  IndexedImage() = default;
  IndexedImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
  uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Peak signal-to-noise ratio in dB over the RGB components of two pictures
// of the same size (alpha ignored); infinity when they are equal.
double psnr(const RgbaImage& a, const RgbaImage& b);

RgbaImage to_rgba(const IndexedImage& image);

}  // namespace kit
