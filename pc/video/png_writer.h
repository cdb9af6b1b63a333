// SPDX-License-Identifier: MIT
// PNG files of pictures: indexed (colour type 3, the palette in PLTE) or RGB
// (colour type 2), 8 bits a sample, deflate in stored blocks (no compression,
// no dependency).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pc/video/picture.h"

namespace pc::video {

std::vector<uint8_t> encode_png_indexed(int width, int height, const std::vector<uint8_t>& pixels,
                                        const std::array<uint8_t, 768>& palette);
std::vector<uint8_t> encode_png_rgb(int width, int height, const std::vector<uint8_t>& rgb);
// Indexed for the graphics modes, RGB for text mode.
std::vector<uint8_t> encode_png(const Picture& picture);
// Writes the file; false when it cannot be written.
bool write_png(const std::string& path, const Picture& picture);

uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t n);

}  // namespace pc::video
