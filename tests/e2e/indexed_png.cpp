// SPDX-License-Identifier: MIT
#include "tests/e2e/indexed_png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace e2e {

namespace {

// Reads a palette PNG through libpng into plain vectors of indices and colours. The file handle
// closes itself by way of FileCloser, while the libpng structs have to be freed by hand before
// returning. Expected failures go through fail, which stores the reason if the caller asked for
// one and hands back an empty picture.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};

IndexedPng fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return {};
}

}  // namespace

IndexedPng read_indexed_png(const std::string& path, std::string* why) {
  std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail(why, path + ": cannot open");
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return fail(why, path + ": out of memory");
  }
  IndexedPng out;
  std::vector<png_bytep> rows;
  // An error in a libpng call below jumps back here. out and rows are declared above, so the jump
  // skips no destructor of theirs.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail(why, path + ": broken PNG");
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return fail(why, path + ": not an indexed PNG");
  }
  png_set_packing(png);  // indices of fewer bits as one byte each
  png_read_update_info(png, info);
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  png_colorp plte = nullptr;
  int entries = 0;
  png_get_PLTE(png, info, &plte, &entries);
  for (int i = 0; i < entries; ++i)
    out.palette.insert(out.palette.end(), {plte[i].red, plte[i].green, plte[i].blue});
  // Sized in full before the row pointers are taken: a later resize could move the buffer and
  // leave them dangling.
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) rows.push_back(&out.pixels[size_t(y) * size_t(out.width)]);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return out;
}

}  // namespace e2e
