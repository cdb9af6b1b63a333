// SPDX-License-Identifier: MIT
#include "host/sdl/display_geometry.h"

#include <algorithm>

namespace host {

Rect picture_rect(int out_w, int out_h) {
  if (out_w <= 0 || out_h <= 0) return {};
  Rect r;
  // Whole multiples of 4 x 3 keep the shape exact.
  int unit = std::min(out_w / 4, out_h / 3);
  if (unit <= 0) return {0, 0, out_w, out_h};
  r.w = unit * 4;
  r.h = unit * 3;
  r.x = (out_w - r.w) / 2;
  r.y = (out_h - r.h) / 2;
  return r;
}

Rect integer_rect(int width, int height, int out_w, int out_h) {
  if (width <= 0 || height <= 0 || out_w <= 0 || out_h <= 0) return {};
  const int k = std::min(out_w / width, out_h / height);
  if (k <= 0) return {};
  const int w = width * k, h = height * k;
  return {(out_w - w) / 2, (out_h - h) / 2, w, h};
}

Prescale prescale_for(int width, int height, const Rect& target) {
  Prescale p;
  if (width <= 0 || height <= 0) return p;
  p.x = std::max(1, (target.w + width - 1) / width);
  p.y = std::max(1, (target.h + height - 1) / height);
  return p;
}

Point frame_pixel_at(const Rect& picture, int window_x, int window_y) {
  if (picture.w <= 0 || picture.h <= 0) return {};
  // The centre of the window pixel decides which frame pixel it shows.
  long long fx =
      ((static_cast<long long>(window_x) - picture.x) * 2 + 1) * kFrameWidth / (2LL * picture.w);
  long long fy =
      ((static_cast<long long>(window_y) - picture.y) * 2 + 1) * kFrameHeight / (2LL * picture.h);
  // Points left of or above the picture divide towards zero; clamp them too.
  if (window_x < picture.x) fx = 0;
  if (window_y < picture.y) fy = 0;
  return {int(std::clamp<long long>(fx, 0, kFrameWidth - 1)),
          int(std::clamp<long long>(fy, 0, kFrameHeight - 1))};
}

Point window_point_of(const Rect& picture, int frame_x, int frame_y) {
  frame_x = std::clamp(frame_x, 0, kFrameWidth - 1);
  frame_y = std::clamp(frame_y, 0, kFrameHeight - 1);
  return {int(picture.x + (2LL * frame_x + 1) * picture.w / (2 * kFrameWidth)),
          int(picture.y + (2LL * frame_y + 1) * picture.h / (2 * kFrameHeight))};
}

}  // namespace host
