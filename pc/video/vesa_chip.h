// SPDX-License-Identifier: MIT
// A VESA card: no bank registers of its own that a program is meant to touch;
// window A moves through the VBE BIOS (function 05h) in units of the window
// granularity, 64 KB unless a test sets another.
#pragma once
#include <cstdint>
#include <optional>

#include "pc/video/svga_chip.h"

namespace pc::video {

class VesaChip : public SvgaChip {
 public:
  int code() const override { return 1; }
  const char* name() const override { return "VESA"; }

  // The granularity function 01h reports, in KB (0 is allowed: a broken BIOS).
  void set_granularity_kb(uint16_t kb) { granularity_kb_ = kb; }
  uint16_t granularity_kb() const { return granularity_kb_; }

  // Window A's position in granularity units (function 05h).
  void set_window(uint16_t position);
  uint16_t window() const { return position_; }
  void reset_banks() override { set_window(0); }

  // The VBE modes: 100h (640 x 400), 101h (640 x 480), 103h (800 x 600).
  static std::optional<VideoMode> vbe_mode(uint16_t number);

 private:
  uint16_t granularity_kb_ = 64;
  uint16_t position_ = 0;
};

}  // namespace pc::video
