// SPDX-License-Identifier: MIT
#include "host/sdl/mouse_follow.h"

namespace host {

std::optional<Point> MouseFollow::pointer_at(Point pixel, int x, int y) const {
  if (x / 2 == pixel.x && y / 2 == pixel.y) return std::nullopt;
  return Point{2 * pixel.x, 2 * pixel.y};
}

void MouseFollow::host_set(int x, int y) {
  known_ = true;
  x_ = x;
  y_ = y;
}

std::optional<Point> MouseFollow::program_moved(int x, int y) {
  if (known_ && x == x_ && y == y_) return std::nullopt;
  const bool first = !known_;
  host_set(x, y);
  if (first) return std::nullopt;  // the first look only learns where the driver is
  return Point{x / 2, y / 2};
}

}  // namespace host
