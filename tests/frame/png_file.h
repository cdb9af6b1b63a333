// SPDX-License-Identifier: MIT
// Screenshots as the headless host writes them: indexed PNGs in the graphics
// modes (one palette index a pixel), RGB in text mode.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace scenario {

struct Png {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<uint8_t> pixels;  // indices, or R G B triples when not indexed

  bool empty() const { return pixels.empty(); }
  // The palette index at (x, y); -1 outside the picture or when not indexed.
  int at(int x, int y) const;
  // How many pixels of the rectangle [x0, x1) x [y0, y1) hold the index.
  int count(int x0, int y0, int x1, int y1, int index) const;
};

// The file's own pixel values (no palette expansion); an empty Png when the
// file is missing or broken.
Png read_png(const std::string& path);

}  // namespace scenario
