// SPDX-License-Identifier: MIT
// The PC's picture as the RGBA pixels of a canvas, kept between retraces so
// that an unchanged picture costs the page nothing.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/video/picture.h"

namespace host::web {

struct CanvasFrame {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width x height x 4, alpha always FFh
};

// Redraws `frame` from `picture`; false when it already showed exactly that.
bool update_canvas_frame(const pc::video::Picture& picture, CanvasFrame& frame);

}  // namespace host::web
