// SPDX-License-Identifier: MIT
// Keeps the mouse driver and the host pointer on the same frame pixel. The
// driver counts in halves of a frame pixel (the program halves its reading),
// so the host sets the driver to twice the pixel under the pointer, and when
// the program sets the position itself the host moves its pointer there.
#pragma once
#include <optional>

#include "host/sdl/display_geometry.h"

namespace host {

class MouseFollow {
 public:
  // The host pointer is over frame pixel `pixel`; the driver reads (x, y).
  // Returns the driver position to set, or nullopt when the program's halved
  // reading already names that pixel (an odd position the program set stays).
  std::optional<Point> pointer_at(Point pixel, int x, int y) const;
  // The host set the driver; `x`, `y` are what the driver reads afterwards
  // (after its range clamp).
  void host_set(int x, int y);
  // The driver reads (x, y): the frame pixel to move the host pointer to when
  // the program changed the position since the host last set it, else nullopt.
  std::optional<Point> program_moved(int x, int y);

 private:
  bool known_ = false;
  int x_ = 0, y_ = 0;
};

}  // namespace host
