// SPDX-License-Identifier: MIT
// PNG files of pictures: indexed (colour type 3, the palette in PLTE) or RGB
// (colour type 2), 8 bits a sample. The image data goes through a deflater
// the caller may give (a host with zlib compresses); without one it is stored
// uncompressed, so this file needs no library.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/picture.h"

namespace pc::video {

// Turns the filtered rows into a whole zlib stream; empty on failure.
using Deflater = std::vector<uint8_t> (*)(const std::vector<uint8_t>& raw);

std::vector<uint8_t> encode_png_indexed(int width, int height, const std::vector<uint8_t>& pixels,
                                        const std::array<uint8_t, 768>& palette,
                                        Deflater deflate = nullptr);
std::vector<uint8_t> encode_png_rgb(int width, int height, const std::vector<uint8_t>& rgb,
                                    Deflater deflate = nullptr);
// Indexed for the graphics modes, RGB for text mode.
std::vector<uint8_t> encode_png(const Picture& picture, Deflater deflate = nullptr);
// Writes the file; false when it cannot be written.
bool write_png(const std::string& path, const Picture& picture, Deflater deflate = nullptr);

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t n);

}  // namespace pc::video
