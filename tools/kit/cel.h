// SPDX-License-Identifier: MIT
// CEL images (the Autodesk Animator layout the reader draws portraits and
// buttons from): a 32-byte header, a 768-byte palette of 6-bit values, then
// width x height pixel bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/image.h"

namespace kit {

inline constexpr size_t kCelHeader = 800;

// `origin_x`, `origin_y` are where the image was cut from (kept, not used).
std::vector<uint8_t> encode_cel(const IndexedImage& image, int origin_x = 0, int origin_y = 0);
IndexedImage decode_cel(const std::vector<uint8_t>& data, const std::string& what);

}  // namespace kit
