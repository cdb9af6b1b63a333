// SPDX-License-Identifier: MIT
// PNG files through libpng: any PNG read as 8-bit RGBA, pictures written as RGBA.
#pragma once
#include <optional>
#include <string>

#include "tools/kit/image.h"

namespace kit {

RgbaImage read_png(const std::string& path);
void write_png(const std::string& path, const RgbaImage& image);

// A palette PNG as its indices and palette, exactly (missing palette entries
// black); nothing when the file is a PNG of another colour type.
std::optional<IndexedImage> read_indexed_png(const std::string& path);
// An 8-bit palette PNG of all 256 entries, as file bytes; index 0 fully
// transparent when `transparent_zero`. Same image, same bytes.
std::string indexed_png_bytes(const IndexedImage& image, bool transparent_zero = false);

}  // namespace kit
