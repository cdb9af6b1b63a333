// SPDX-License-Identifier: MIT
// A screenshot read back as the headless host writes it in the graphics
// modes: one palette index a pixel and the DAC as the PNG palette.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct IndexedPng {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;   // width x height palette indices
  std::vector<uint8_t> palette;  // the PLTE chunk: red, green, blue an entry

  bool empty() const { return pixels.empty(); }
  uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// An empty result (and the reason in `why`) when the file is missing, broken,
// or not an indexed PNG.
IndexedPng read_indexed_png(const std::string& path, std::string* why = nullptr);

}  // namespace e2e
