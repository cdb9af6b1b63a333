// SPDX-License-Identifier: MIT
// PCX as the reader shows it: version 5, RLE, 8 bits, one plane, the 256-colour
// palette after a 0Ch byte at the end; 640 x 480 or 320 x 200.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/image.h"

namespace kit {

std::vector<uint8_t> encode_pcx(const IndexedImage& image);

// Decodes what encode_pcx writes (and any 8-bit single-plane PCX); `what`
// names the data in messages. Short or damaged data is refused.
IndexedImage decode_pcx(const std::vector<uint8_t>& data, const std::string& what);

// Refuses sizes the reader cannot show.
void check_picture_size(int width, int height, const std::string& what);

}  // namespace kit
