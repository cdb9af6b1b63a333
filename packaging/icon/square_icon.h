// SPDX-License-Identifier: MIT
// The desktop icon from a picture of the issue: the picture's centre square,
// scaled down to SIZE x SIZE by averaging the area each icon pixel covers.
#pragma once
#include "tools/kit/image.h"

namespace packaging {

// `size` from 1 up to the picture's shorter side; an empty picture or a size
// outside that range gives an empty image.
kit::RgbaImage square_icon(const kit::RgbaImage& picture, int size);

}  // namespace packaging
