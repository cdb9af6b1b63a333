// SPDX-License-Identifier: MIT
#include "tools/kit/png_io.h"

#include <png.h>

#include <cmath>

#include "tools/common/whole_file.h"
#include "tools/kit/kit_error.h"

namespace kit {

RgbaImage read_png(const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str()))
    fail(path + ": not a readable PNG (" + img.message + ")");
  img.format = PNG_FORMAT_RGBA;
  if (img.width == 0 || img.height == 0 || img.width > 4096 || img.height > 4096) {
    png_image_free(&img);
    fail(path + ": a PNG of " + std::to_string(img.width) + " x " + std::to_string(img.height) +
         " is not a picture the kit takes (1 to 4096 pixels a side)");
  }
  RgbaImage out(int(img.width), int(img.height));
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr))
    fail(path + ": PNG damaged (" + img.message + ")");
  return out;
}

void write_png(const std::string& path, const RgbaImage& image) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = png_uint_32(image.width);
  img.height = png_uint_32(image.height);
  img.format = PNG_FORMAT_RGBA;
  // Made in memory, then written whole: a failed write leaves no half picture.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
    fail(path + ": cannot write PNG (" + img.message + ")");
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
    fail(path + ": cannot write PNG (" + img.message + ")");
  bytes.resize(size);
  std::string error;
  if (!tools::write_whole_file(path, bytes, error)) fail(error);
}

double psnr(const RgbaImage& a, const RgbaImage& b) {
  if (a.width != b.width || a.height != b.height) fail("psnr: the pictures differ in size");
  double sum = 0;
  const size_t n = size_t(a.width) * size_t(a.height);
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      const double d = double(a.rgba[i * 4 + size_t(c)]) - double(b.rgba[i * 4 + size_t(c)]);
      sum += d * d;
    }
  if (sum == 0) return INFINITY;
  const double mse = sum / double(n * 3);
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

RgbaImage to_rgba(const IndexedImage& image) {
  RgbaImage out(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) out.set(x, y, image.palette[image.at(x, y)]);
  return out;
}

}  // namespace kit
