// SPDX-License-Identifier: MIT
#include "tools/kit/pcx.h"

#include "tools/kit/kit_error.h"

namespace kit {

namespace {

// Turns indexed pictures into single-plane 8-bit PCX bytes in memory and back. The encoder fills a
// 128-byte header, appends run-length coded rows and closes with a marker byte and 768 palette
// bytes; the decoder checks the header and that tail first, then unpacks the rows between them.
// Both sides store 16-bit header fields low byte first. The size check stands apart: neither
// direction calls it.
void put16(std::vector<uint8_t>& out, size_t at, int v) {
  out[at] = uint8_t(v & 0xFF);
  out[at + 1] = uint8_t((v >> 8) & 0xFF);
}

int get16(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8;
}

}  // namespace

void check_picture_size(int width, int height, const std::string& what) {
  if ((width == 640 && height == 480) || (width == 320 && height == 200)) return;
  fail(what + ": a picture of " + std::to_string(width) + " x " + std::to_string(height) +
       "; the reader shows 640 x 480 or 320 x 200");
}

std::vector<uint8_t> encode_pcx(const IndexedImage& image) {
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;  // manufacturer
  out[1] = 5;     // version 3.0 and later, with a 256-colour palette
  out[2] = 1;     // RLE
  out[3] = 8;     // bits per pixel and plane
  // The fields at 8 and 10 hold the last column and row, not counts: 640 x 480 is stored as 639
  // and 479, and the decoder adds the 1 back.
  put16(out, 8, image.width - 1);
  put16(out, 10, image.height - 1);
  // Horizontal and vertical resolution: the reader reads the first as the width.
  put16(out, 12, image.width);
  put16(out, 14, image.height);
  out[65] = 1;                                      // planes
  put16(out, 66, image.width + (image.width & 1));  // bytes per line, even
  put16(out, 68, 1);                                // colour palette
  for (int y = 0; y < image.height; ++y) {
    const int line = image.width + (image.width & 1);
    int x = 0;
    while (x < line) {
      const uint8_t v = x < image.width ? image.at(x, y) : 0;
      int run = 1;
      while (x + run < line && run < 63 && (x + run < image.width ? image.at(x + run, y) : 0) == v)
        ++run;
      // A lone value of C0h or more also needs a count byte, or the decoder would read it as a
      // count: a single C5h goes out as C1h C5h, a single 12h as itself.
      if (run > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 | run));
      out.push_back(v);
      x += run;
    }
  }
  out.push_back(0x0C);
  for (const Rgb& c : image.palette) out.insert(out.end(), {c.r, c.g, c.b});
  return out;
}

IndexedImage decode_pcx(const std::vector<uint8_t>& data, const std::string& what) {
  // Header, marker and palette are the least a picture needs; this also keeps the size() - 769
  // below from wrapping.
  if (data.size() < 128 + 769) fail(what + ": too short for a PCX picture");
  if (data[0] != 0x0A || data[2] != 1 || data[3] != 8 || data[65] != 1)
    fail(what + ": not an 8-bit single-plane RLE PCX picture");
  const int width = get16(data, 8) - get16(data, 4) + 1;
  const int height = get16(data, 10) - get16(data, 6) + 1;
  const int line = get16(data, 66);
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || line < width)
    fail(what + ": PCX header gives an impossible size");
  if (data[data.size() - 769] != 0x0C) fail(what + ": PCX palette marker missing");
  IndexedImage out(width, height);
  size_t pos = 128;
  const size_t end = data.size() - 769;
  for (int y = 0; y < height; ++y) {
    int x = 0;
    while (x < line) {
      if (pos >= end) fail(what + ": PCX pixel data ends early");
      uint8_t c = data[pos++];
      int run = 1;
      if ((c & 0xC0) == 0xC0) {
        run = c & 0x3F;
        if (pos >= end) fail(what + ": PCX pixel data ends early");
        c = data[pos++];
      }
      // A run that passes the row's end is cut there, not carried into the next row. Padding
      // columns are consumed but not stored.
      for (int k = 0; k < run && x < line; ++k, ++x)
        if (x < width) out.at(x, y) = c;
    }
  }
  for (size_t i = 0; i < 256; ++i)
    out.palette[i] = {data[end + 1 + i * 3], data[end + 2 + i * 3], data[end + 3 + i * 3]};
  return out;
}

}  // namespace kit
