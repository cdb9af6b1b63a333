// SPDX-License-Identifier: MIT
#include "host/web/canvas_frame.h"

#include <algorithm>
#include <cstring>

namespace host::web {

// Builds the whole picture in a new buffer, from palette indexes or from RGB, and compares it with
// the frame kept from the call before. Only a difference in size or pixels replaces that frame and
// returns true.
bool update_canvas_frame(const pc::video::Picture& picture, CanvasFrame& frame) {
  const size_t pixels = size_t(std::max(picture.width, 0)) * size_t(std::max(picture.height, 0));
  // FFh sets the alpha bytes once; the loops below write only the first three bytes of each pixel.
  std::vector<uint8_t> next(pixels * 4, 0xFF);
  if (picture.indexed && picture.pixels.size() >= pixels) {
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* c = &picture.palette[size_t(picture.pixels[i]) * 3];
      std::memcpy(&next[i * 4], c, 3);
    }
  } else if (!picture.indexed && picture.rgb.size() >= pixels * 3) {
    for (size_t i = 0; i < pixels; ++i) std::memcpy(&next[i * 4], &picture.rgb[i * 3], 3);
  } else {
    // A picture without its pixels shows black rather than stale memory.
    for (size_t i = 0; i < pixels; ++i) std::memset(&next[i * 4], 0, 3);
  }
  // The sides are compared too, since 320x200 and 200x320 fill equally many bytes.
  if (frame.width == picture.width && frame.height == picture.height && frame.rgba == next)
    return false;
  frame.width = picture.width;
  frame.height = picture.height;
  frame.rgba = std::move(next);
  return true;
}

}  // namespace host::web
