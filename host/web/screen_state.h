// SPDX-License-Identifier: MIT
// What decides the monitor's picture, kept from one look to the next: video
// memory, the DAC and the registers. Comparing them costs far less than
// drawing the picture, so a still screen is not redrawn at every retrace.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/video/video_mode.h"

namespace pc::video {
class Vga;
}

namespace host::web {

struct ScreenState {
  bool known = false;
  pc::video::VideoMode mode;
  std::vector<uint8_t> vram;
  std::array<uint8_t, 768> dac{};
  std::array<uint8_t, 256> seq{}, gc{}, crtc{};
  std::array<uint8_t, 32> attr{};
  uint8_t pel_mask = 0, misc = 0;
};

// True when the picture may differ from the one `last` describes; `last`
// then describes the card now. Text mode always counts as changed (its
// cursor and blinking follow the clock).
bool screen_changed(const pc::video::Vga& vga, ScreenState& last);

}  // namespace host::web
