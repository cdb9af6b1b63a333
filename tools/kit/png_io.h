// SPDX-License-Identifier: MIT
// PNG files through libpng: any PNG read as 8-bit RGBA, pictures written as RGBA.
#pragma once
#include <string>

#include "tools/kit/image.h"

namespace kit {

RgbaImage read_png(const std::string& path);
void write_png(const std::string& path, const RgbaImage& image);

}  // namespace kit
