// SPDX-License-Identifier: MIT
#include "tools/kit/png_io.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <memory>

#include "tools/common/whole_file.h"
#include "tools/kit/kit_error.h"

namespace kit {

// Moves pictures between memory and PNG through two libpng interfaces. RGBA pictures use the
// simplified png_image calls; palette pictures use the classic structs, which keep the indices as
// they are. On that second path a public function prepares a job on the heap, run_read or
// run_write does the libpng work, and a fault comes back as false with its text in the job, to be
// reported outside the jumping function.
RgbaImage read_png(const std::string& path) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str()))
    fail(path + ": not a readable PNG (" + img.message + ")");
  // Set after the begin call, which fills in the file's own format; libpng then converts to RGBA
  // while finishing the read.
  img.format = PNG_FORMAT_RGBA;
  if (img.width == 0 || img.height == 0 || img.width > 4096 || img.height > 4096) {
    // Finishing the read would release libpng's state, but this path never gets there, so it is
    // released by hand.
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
  // With a null buffer libpng only works out the size needed; the second call does the writing.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
    fail(path + ": cannot write PNG (" + img.message + ")");
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&img, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
    fail(path + ": cannot write PNG (" + img.message + ")");
  // The second call sets size to the bytes really written, so any surplus is cut off.
  bytes.resize(size);
  std::string error;
  if (!tools::write_whole_file(path, bytes, error)) fail(error);
}

namespace {

struct PngFile {
  std::FILE* f = nullptr;
  ~PngFile() {
    if (f) std::fclose(f);
  }
};

// libpng requires that its error handler not return. The text is copied into the job's error
// string first, then control jumps to the setjmp in run_read or run_write.
void on_png_error(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

void append_bytes(png_structp png, png_bytep data, png_size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
void no_flush(png_structp) {}

// libpng reports faults by longjmp: the jobs keep every value that changes
// after the jump point in memory, out of the jumping function's locals.
struct ReadJob {
  IndexedImage image;
  // Points into image.pixels, so the image must keep its buffer while libpng is reading.
  std::vector<png_bytep> rows;
  // Still false after a successful read when the PNG has another colour type.
  bool indexed = false;
  std::string error;
};

bool run_read(std::FILE* f, ReadJob& job) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &job.error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    job.error = "no memory";
    return false;
  }
  // A libpng fault after this point resumes here with a nonzero value, so the structs are released
  // in this one place.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
    // png_error jumps away, so an oversized picture is refused before memory is taken for it.
    if (w == 0 || h == 0 || w > 4096 || h > 4096) png_error(png, "a size beyond 4096 pixels");
    job.indexed = true;
    png_set_packing(png);  // 1, 2 and 4-bit indices as bytes
    // Makes the unpacking take effect, so that a row is w bytes long and fits the row pointers
    // below.
    png_read_update_info(png, info);
    job.image = IndexedImage(int(w), int(h));
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    // A palette may be short: a 16-colour file fills entries 0 to 15 and leaves the others as the
    // image was created.
    for (int i = 0; i < count && i < 256; ++i)
      job.image.palette[size_t(i)] = {colours[i].red, colours[i].green, colours[i].blue};
    // All rows are handed over at once because png_read_image may pass over them several times for
    // an interlaced file.
    for (png_uint_32 y = 0; y < h; ++y) job.rows.push_back(&job.image.pixels[size_t(y) * w]);
    png_read_image(png, job.rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

struct WriteJob {
  const IndexedImage* image = nullptr;
  bool transparent_zero = false;
  std::vector<png_color> colours;
  std::vector<png_bytep> rows;
  std::string out, error;
};

// The caller must have filled 256 colours and one row pointer for each image row, since libpng
// reads that many.
bool run_write(WriteJob& job) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &job.error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    job.error = "no memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const IndexedImage& image = *job.image;
  png_set_write_fn(png, &job.out, append_bytes, no_flush);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, job.colours.data(), 256);
  static png_byte alpha_zero = 0;
  // One alpha byte covers index 0 alone; PNG treats palette entries beyond the list as opaque.
  if (job.transparent_zero) png_set_tRNS(png, info, &alpha_zero, 1, nullptr);
  png_write_info(png, info);
  png_write_image(png, job.rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::optional<IndexedImage> read_indexed_png(const std::string& path) {
  PngFile file;
  file.f = std::fopen(path.c_str(), "rb");
  if (!file.f) fail(path + ": cannot be read");
  auto job = std::make_unique<ReadJob>();
  if (!run_read(file.f, *job)) fail(path + ": not a readable PNG (" + job->error + ")");
  // Another colour type is an ordinary answer, not a failure: the caller can fall back on
  // read_png.
  if (!job->indexed) return std::nullopt;
  return std::move(job->image);
}

std::string indexed_png_bytes(const IndexedImage& image, bool transparent_zero) {
  auto job = std::make_unique<WriteJob>();
  job->image = &image;
  job->transparent_zero = transparent_zero;
  for (size_t i = 0; i < 256; ++i)
    job->colours.push_back({image.palette[i].r, image.palette[i].g, image.palette[i].b});
  for (int y = 0; y < image.height; ++y)
    job->rows.push_back(const_cast<png_bytep>(&image.pixels[size_t(y) * size_t(image.width)]));
  if (!run_write(*job)) fail("cannot write a PNG (" + job->error + ")");
  return std::move(job->out);
}

// Compares red, green and blue only; a difference in alpha does not count.
double psnr(const RgbaImage& a, const RgbaImage& b) {
  if (a.width != b.width || a.height != b.height) fail("psnr: the pictures differ in size");
  double sum = 0;
  const size_t n = size_t(a.width) * size_t(a.height);
  for (size_t i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      const double d = double(a.rgba[i * 4 + size_t(c)]) - double(b.rgba[i * 4 + size_t(c)]);
      sum += d * d;
    }
  // Equal pictures would divide by zero below, so they count as infinitely close.
  if (sum == 0) return INFINITY;
  const double mse = sum / double(n * 3);
  // If each channel is off by 5, the mean square is 25 and the result about 34.2 dB.
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

RgbaImage to_rgba(const IndexedImage& image) {
  RgbaImage out(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) out.set(x, y, image.palette[image.at(x, y)]);
  return out;
}

}  // namespace kit
