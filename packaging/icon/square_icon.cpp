// SPDX-License-Identifier: MIT
#include "packaging/icon/square_icon.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace packaging {

namespace {

// The source cells one icon cell covers when `side` cells map onto `size`:
// from `first` on, each with the share of the icon cell it fills.
struct Span {
  int first = 0;
  // The shares of one span add up to 1, apart from rounding, so averaging keeps the brightness.
  std::vector<double> weights;
};

std::vector<Span> spans(int side, int size) {
  std::vector<Span> out(static_cast<size_t>(size));
  const double step = double(side) / size;
  for (int j = 0; j < size; ++j) {
    const double lo = j * step, hi = (j + 1) * step;
    Span& s = out[size_t(j)];
    s.first = int(std::floor(lo));
    // With side 3 and size 2, step is 1.5: cell 0 takes source cells 0 and 1 with shares 2/3 and
    // 1/3, cell 1 takes 1 and 2 with 1/3 and 2/3. The test against side stops a rounded-up hi from
    // reaching past the last cell.
    for (int i = s.first; i < side && i < hi; ++i)
      s.weights.push_back((std::min(hi, double(i + 1)) - std::max(lo, double(i))) / step);
  }
  return out;
}

}  // namespace

kit::RgbaImage square_icon(const kit::RgbaImage& picture, int size) {
  const int side = std::min(picture.width, picture.height);
  if (side <= 0 || size <= 0 || size > side ||
      picture.rgba.size() != size_t(picture.width) * size_t(picture.height) * 4)
    return {};
  // A 320x200 picture gives x0 = 60 and y0 = 0; an odd remainder leaves the extra column or row at
  // the right or bottom.
  const int x0 = (picture.width - side) / 2, y0 = (picture.height - side) / 2;
  // Source and icon are both square, so one table serves columns and rows.
  const std::vector<Span> cover = spans(side, size);
  kit::RgbaImage icon(size, size);
  for (int oy = 0; oy < size; ++oy)
    for (int ox = 0; ox < size; ++ox) {
      double sum[4] = {0, 0, 0, 0};
      const Span& sy = cover[size_t(oy)];
      const Span& sx = cover[size_t(ox)];
      for (size_t dy = 0; dy < sy.weights.size(); ++dy)
        for (size_t dx = 0; dx < sx.weights.size(); ++dx) {
          const double w = sy.weights[dy] * sx.weights[dx];
          const uint8_t* p = picture.at(x0 + sx.first + int(dx), y0 + sy.first + int(dy));
          for (int c = 0; c < 4; ++c) sum[c] += w * p[c];
        }
      uint8_t* q = icon.at(ox, oy);
      for (int c = 0; c < 4; ++c) q[c] = uint8_t(std::clamp(std::lround(sum[c]), 0L, 255L));
    }
  return icon;
}

}  // namespace packaging
