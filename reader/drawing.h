// SPDX-License-Identifier: MIT
// The pointer protocol around every drawing step while the pointer may show:
// remove it first, then take the new background at its place, so that the next
// removal writes back what is now on the screen.
#pragma once
#include "base/program.h"
#include "display/pointer.h"

namespace reader {

template <class Step>
void drawing(Program& p, Step step) {
  display::hide_pointer(p);
  step();
  display::save_pointer_background(p);
}

}  // namespace reader
