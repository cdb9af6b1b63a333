// SPDX-License-Identifier: MIT
// What the monitor's picture is made from: the mode, the registers the
// picture reads (clocking mode, attribute palette and controls, pixel mask),
// the DAC and the part of video memory the mode shows. Rendering a 16-colour
// frame costs more than a millisecond; comparing its sources costs a few
// microseconds, so the window renders only when they changed.
#pragma once
#include <cstdint>
#include <vector>

namespace pc::video {
class Vga;
}

namespace host {

class PictureSource {
 public:
  // True when the picture's sources differ from the last call's (always on
  // the first call); the new sources are kept.
  bool changed(const pc::video::Vga& vga);

 private:
  std::vector<uint8_t> regs_;
  std::vector<uint8_t> vram_;
  bool seen_ = false;
};

}  // namespace host
