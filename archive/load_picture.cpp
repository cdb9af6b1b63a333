// SPDX-License-Identifier: MIT
#include "archive/load_picture.h"

#include "archive/stream.h"
#include "archive/video_sinks.h"
#include "base/program.h"
#include "display/banks.h"
#include "display/palette.h"

namespace archive {

void begin_picture(Program& p) {
  // A fresh state: position 0, header to come, no pending run, and a tail of
  // zeros so a stream shorter than a palette leaves no colours of the last one.
  p.display.pcx = {};
  p.display.picture_mode_changed = 0;
  display::set_palette_black(p);
  display::clear_frame(p);
  display::set_bank(p, 0);
}

void load_picture_palette(Program& p) {
  p.m.outb(0x3C8, 0);
  for (uint8_t c : p.display.pcx.stream_tail) p.m.outb(0x3C9, uint8_t(c >> 2));
}

void load_picture(Program& p, uint32_t offset) {
  read_stream(p, offset, kPcxSink, {.positioned = [&] { begin_picture(p); }});
  load_picture_palette(p);
}

}  // namespace archive
