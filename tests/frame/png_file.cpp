// SPDX-License-Identifier: MIT
#include "tests/frame/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <fstream>
#include <iterator>

namespace scenario {

// Loads a PNG through libpng into one flat buffer, row after row, and answers questions about its
// palette indices. read_png takes the whole file into memory, decode has libpng pull it through
// read_bytes, and a failure on the way gives an empty Png. The lookup by y * width + x relies on
// one byte a pixel, which is why decode unpacks smaller depths.
int Png::at(int x, int y) const {
  if (!indexed || x < 0 || y < 0 || x >= width || y >= height) return -1;
  return pixels[size_t(y) * size_t(width) + size_t(x)];
}

// Parts of the rectangle outside the picture read as -1, so they add nothing for a real index.
int Png::count(int x0, int y0, int x1, int y1, int index) const {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += at(x, y) == index;
  return n;
}

namespace {

struct Source {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

// png_error does not return: it jumps to the setjmp in decode, so a short file never reaches the
// copy.
void read_bytes(png_structp png, png_bytep out, png_size_t n) {
  auto* src = static_cast<Source*>(png_get_io_ptr(png));
  if (src->at + n > src->bytes->size()) png_error(png, "truncated");
  std::copy_n(src->bytes->data() + src->at, n, out);
  src->at += n;
}

// Decodes into `out`; libpng's errors come back here by longjmp, so nothing
// with a destructor lives in this frame.
bool decode(const std::vector<uint8_t>& bytes, Png& out, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  Source src{&bytes, 0};
  // The first pass returns 0; a libpng error comes back here with another value. Reading must
  // start after this point.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &src, read_bytes);
  png_read_info(png, info);
  const int colour_type = png_get_color_type(png, info);
  // Packed pixels get a byte each with their value unscaled: a 4-bit row of 640 pixels takes 640
  // bytes, not 320.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  if (colour_type == PNG_COLOR_TYPE_RGB_ALPHA) png_set_strip_alpha(png);
  // This must follow the transformations, as the row size asked for below depends on them.
  png_read_update_info(png, info);
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  out.indexed = colour_type == PNG_COLOR_TYPE_PALETTE || colour_type == PNG_COLOR_TYPE_GRAY;
  const size_t row_bytes = png_get_rowbytes(png, info);
  out.pixels.resize(row_bytes * size_t(out.height));
  rows.resize(size_t(out.height));
  for (int y = 0; y < out.height; ++y) rows[size_t(y)] = out.pixels.data() + size_t(y) * row_bytes;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

Png read_png(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  Png out;
  std::vector<png_bytep> rows;
  // A failed decode may leave a size and some pixels in out, so a fresh Png is returned instead.
  if (bytes.empty() || !decode(bytes, out, rows)) return Png{};
  return out;
}

}  // namespace scenario
