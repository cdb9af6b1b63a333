// SPDX-License-Identifier: MIT
#include "tools/kit/quantise.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace kit {

namespace {

// One histogram cell: the sum of the exact colours that fell in it, so the
// k-means means are not rounded to the cell grid.
struct Cell {
  // The three channels are plain sums while histogram() runs and become means once it divides them
  // by weight; the k-means rounds reuse the type for weighted sums.
  double r = 0, g = 0, b = 0;  // mean colour
  double weight = 0;           // pixel count
};

// Pixels with alpha below 128 are left out, so a picture of nothing else gives an empty vector,
// which make_palette tests for before it goes on.
std::vector<Cell> histogram(const RgbaImage& image) {
  std::unordered_map<uint32_t, Cell> cells;
  cells.reserve(1 << 16);
  for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    if (image.rgba[i + 3] < 128) continue;
    const uint8_t r = image.rgba[i], g = image.rgba[i + 1], b = image.rgba[i + 2];
    // Six bits per channel: (200, 100, 50) gives 50, 25, 12 and the key 206412, and (201, 103, 48)
    // lands in the same cell.
    const uint32_t key = uint32_t(r >> 2) << 12 | uint32_t(g >> 2) << 6 | uint32_t(b >> 2);
    Cell& c = cells[key];
    c.r += r, c.g += g, c.b += b, c.weight += 1;
  }
  std::vector<Cell> out;
  out.reserve(cells.size());
  for (auto& [key, c] : cells) {
    // The weight is at least 1 here, as a cell is made only when a pixel falls in it.
    c.r /= c.weight, c.g /= c.weight, c.b /= c.weight;
    out.push_back(c);
  }
  // Deterministic order, whatever the hash map did.
  std::sort(out.begin(), out.end(), [](const Cell& a, const Cell& b) {
    // Two cells cannot tie: a mean stays within the four values its cell spans in a channel, so
    // different cells differ in some channel and the order is total.
    return std::tie(a.r, a.g, a.b) < std::tie(b.r, b.g, b.b);
  });
  return out;
}

// A half-open range into the shared cells vector. Boxes do not overlap, so sorting the cells of
// one leaves the ranges of the others valid.
struct Box {
  size_t begin, end;  // range of cells
  double error = 0;   // weighted squared spread, the split priority
  int axis = 0;
};

double channel(const Cell& c, int axis) {
  return axis == 0 ? c.r : axis == 1 ? c.g : c.b;
}

// The spread of a channel is the weighted sum of squares less the squared sum over the weight. Two
// cells of weight 1 with red 10 and 20 give 500 - 900 / 2 = 50.
Box measure(std::vector<Cell>& cells, size_t begin, size_t end) {
  Box box{begin, end};
  double w = 0, s[3] = {0, 0, 0}, q[3] = {0, 0, 0};
  for (size_t i = begin; i < end; ++i) {
    for (int a = 0; a < 3; ++a) {
      const double v = channel(cells[i], a);
      s[a] += v * cells[i].weight;
      q[a] += v * v * cells[i].weight;
    }
    w += cells[i].weight;
  }
  double best = -1;
  for (int a = 0; a < 3; ++a) {
    const double var = w > 0 ? q[a] - s[a] * s[a] / w : 0;
    box.error += var;
    if (var > best) best = var, box.axis = a;
  }
  return box;
}

// Median cut by weight along the axis of largest spread; boxes with the most
// squared error are split first.
std::vector<Box> median_cut(std::vector<Cell>& cells, int count) {
  std::vector<Box> boxes{measure(cells, 0, cells.size())};
  while (int(boxes.size()) < count) {
    auto it = std::max_element(boxes.begin(), boxes.end(),
                               [](const Box& a, const Box& b) { return a.error < b.error; });
    // A single cell cannot be divided, and no error in the worst box means none is left elsewhere,
    // so a picture of few colours ends with fewer boxes than `count`.
    if (it->end - it->begin < 2 || it->error <= 0) break;
    // A copy, because *it is overwritten with the lower part before box.end is used for the upper
    // one, and push_back may move the elements.
    const Box box = *it;
    const int axis = box.axis;
    std::sort(cells.begin() + long(box.begin), cells.begin() + long(box.end),
              [axis](const Cell& a, const Cell& b) { return channel(a, axis) < channel(b, axis); });
    double total = 0;
    for (size_t i = box.begin; i < box.end; ++i) total += cells[i].weight;
    double run = 0;
    size_t split = box.begin + 1;
    // Stopping one short of the end leaves the upper part at least one cell: weights 1, 1, 1, 5
    // never reach half of 8 in the loop and split before the last.
    for (size_t i = box.begin; i < box.end - 1; ++i) {
      run += cells[i].weight;
      split = i + 1;
      if (run >= total / 2) break;
    }
    *it = measure(cells, box.begin, split);
    boxes.push_back(measure(cells, split, box.end));
  }
  return boxes;
}

// Squared distance in RGB; on a tie the lower index wins, as the comparison is strict.
int nearest(const Palette& p, int first, int end, double r, double g, double b) {
  int best = first;
  double best_d = std::numeric_limits<double>::max();
  for (int i = first; i < end; ++i) {
    const double dr = r - p[size_t(i)].r, dg = g - p[size_t(i)].g, db = b - p[size_t(i)].b;
    const double d = dr * dr + dg * dg + db * db;
    if (d < best_d) best_d = d, best = i;
  }
  return best;
}

uint8_t to_byte(double v) {
  return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

// The boxes are index ranges into `cells`, which median_cut sorts in place, so the starting
// centres must be taken before anything else reorders that vector. Rounding to bytes waits until
// the last step.
Palette make_palette(const RgbaImage& image, int count) {
  Palette palette{};
  std::vector<Cell> cells = histogram(image);
  if (cells.empty()) return palette;
  const std::vector<Box> boxes = median_cut(cells, count);
  struct Centre {
    double r, g, b;
  };
  std::vector<Centre> centres;
  for (const Box& box : boxes) {
    double w = 0, r = 0, g = 0, b = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
      w += cells[i].weight, r += cells[i].r * cells[i].weight, g += cells[i].g * cells[i].weight;
      b += cells[i].b * cells[i].weight;
    }
    centres.push_back({r / w, g / w, b / w});
  }
  // k-means (Lloyd) on the histogram, starting from the median cut.
  const int k = int(centres.size());
  std::vector<int> owner(cells.size(), 0);
  for (int round = 0; round < 12; ++round) {
    std::vector<Cell> sums(static_cast<size_t>(k));
    bool moved = false;
    for (size_t i = 0; i < cells.size(); ++i) {
      // Nearest against the unrounded centres.
      int best = 0;
      double best_d = std::numeric_limits<double>::max();
      for (int c = 0; c < k; ++c) {
        const double dr = cells[i].r - centres[size_t(c)].r, dg = cells[i].g - centres[size_t(c)].g,
                     db = cells[i].b - centres[size_t(c)].b;
        const double d = dr * dr + dg * dg + db * db;
        if (d < best_d) best_d = d, best = c;
      }
      moved |= owner[i] != best;
      owner[i] = best;
      Cell& s = sums[size_t(best)];
      s.r += cells[i].r * cells[i].weight, s.g += cells[i].g * cells[i].weight;
      s.b += cells[i].b * cells[i].weight, s.weight += cells[i].weight;
    }
    // A centre that won no cells keeps its former place, which also avoids a division by zero.
    for (int c = 0; c < k; ++c)
      if (sums[size_t(c)].weight > 0)
        centres[size_t(c)] = {sums[size_t(c)].r / sums[size_t(c)].weight,
                              sums[size_t(c)].g / sums[size_t(c)].weight,
                              sums[size_t(c)].b / sums[size_t(c)].weight};
    // In round 0 `owner` holds just its initial zeros, so it is no earlier assignment to compare
    // with. From then on an unchanged assignment would give the same means again.
    if (!moved && round > 0) break;
  }
  for (int i = 0; i < k; ++i)
    palette[size_t(i)] = {to_byte(centres[size_t(i)].r), to_byte(centres[size_t(i)].g),
                          to_byte(centres[size_t(i)].b)};
  return palette;
}

IndexedImage remap(const RgbaImage& image, const Palette& palette, PaletteRange range,
                   Dither dither, int transparent_index) {
  IndexedImage out(image.width, image.height);
  out.palette = palette;
  const int first = std::clamp(range.first, 0, 255);
  // At least one entry stays in reach: a range of {10, 0} still uses entry 10, and {250, 20} ends
  // at 256.
  const int end = std::clamp(range.first + range.count, first + 1, 256);
  const int w = image.width;
  // Error rows for the current and the next line, with a pixel of margin each side.
  std::vector<double> err_now(size_t(w + 2) * 3, 0), err_next(size_t(w + 2) * 3, 0);
  for (int y = 0; y < image.height; ++y) {
    const bool forward = y % 2 == 0;
    // After the swap this vector holds the errors of a line already used, which must not leak into
    // the line below.
    std::fill(err_next.begin(), err_next.end(), 0);
    for (int i = 0; i < w; ++i) {
      const int x = forward ? i : w - 1 - i;
      const uint8_t* p = image.at(x, y);
      // The error waiting for a transparent pixel is dropped and none is passed on. With a
      // negative index the pixel is matched by its colour like the others.
      if (p[3] < 128 && transparent_index >= 0) {
        out.at(x, y) = uint8_t(transparent_index);
        continue;
      }
      double c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = std::clamp(
            p[k] + (dither == Dither::None ? 0.0 : err_now[size_t(x + 1) * 3 + size_t(k)]), 0.0,
            255.0);
      const int idx = nearest(palette, first, end, c[0], c[1], c[2]);
      out.at(x, y) = uint8_t(idx);
      if (dither == Dither::None) continue;
      const Rgb q = palette[size_t(idx)];
      const double e[3] = {c[0] - q.r, c[1] - q.g, c[2] - q.b};
      const int ahead = forward ? 1 : -1;
      for (int k = 0; k < 3; ++k) {
        // Floyd-Steinberg weights, mirrored on the way back.
        err_now[size_t(x + 1 + ahead) * 3 + size_t(k)] += e[k] * 7 / 16;
        // An error of 16 sends 7 ahead, 3 below and behind, 5 straight below and 1 below and
        // ahead. At the line's edge a share falls in the margin, which is not read.
        err_next[size_t(x + 1 - ahead) * 3 + size_t(k)] += e[k] * 3 / 16;
        err_next[size_t(x + 1) * 3 + size_t(k)] += e[k] * 5 / 16;
        err_next[size_t(x + 1 + ahead) * 3 + size_t(k)] += e[k] * 1 / 16;
      }
    }
    std::swap(err_now, err_next);
  }
  return out;
}

IndexedImage quantise(const RgbaImage& image, Dither dither) {
  return remap(image, make_palette(image), {0, 256}, dither);
}

}  // namespace kit
