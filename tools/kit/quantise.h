// SPDX-License-Identifier: MIT
// Colour reduction for the reader's 256-colour pictures: a palette by median
// cut refined with k-means (both on the picture's colour histogram, in RGB,
// the space the error is seen and measured in), and the mapping of a picture
// onto a palette with serpentine Floyd-Steinberg error diffusion.
#pragma once
#include "tools/kit/image.h"

namespace kit {

enum class Dither { None, FloydSteinberg };

struct PaletteRange {
  int first = 0;  // indices [first, first + count) may be used
  int count = 256;
};

// A palette of up to `count` colours for `image`, in entries [0, count); the
// rest are black.
Palette make_palette(const RgbaImage& image, int count = 256);

// Maps every pixel to the nearest entry of `palette` within `range`
// (transparent pixels, alpha below 128, become `transparent_index` when it is
// 0 to 255).
IndexedImage remap(const RgbaImage& image, const Palette& palette, PaletteRange range,
                   Dither dither, int transparent_index = -1);

// make_palette, then remap with the same palette.
IndexedImage quantise(const RgbaImage& image, Dither dither = Dither::FloydSteinberg);

}  // namespace kit
