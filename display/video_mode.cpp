// SPDX-License-Identifier: MIT
#include "display/video_mode.h"

#include "base/program.h"
#include "base/program_memory.h"

namespace display {

namespace {

constexpr uint16_t kVesa640x480 = 0x101;
constexpr uint16_t kVesa640x400 = 0x100;
constexpr uint16_t kVesa800x600 = 0x103;

// VBE mode information block: window granularity in KB at offset 4.
constexpr uint16_t kModeInfoSize = 256;
constexpr uint16_t kGranularityOff = 4;

void refresh(Program& p, uint8_t al) {
  pc::Regs r;
  r.ax = uint16_t(0x1200 | al);
  r.bx = 0x0036;
  p.m.intr(0x10, r);
}

}  // namespace

void set_video_mode(Program& p, int request) {
  DisplayState& d = p.display;
  pc::Regs r;
  if (d.adapter_code == kAdapterEverex) {
    r.ax = 0x0070;
    r.bx = d.mode_words.mode800x600 == 1 ? 0x0031 : 0x0030;
    p.m.intr(0x10, r);
    return;
  }
  switch (request) {
    case 1:
      r.ax = d.mode_words.mode640x400;
      r.bx = kVesa640x400;
      break;
    case 3:
      r.ax = d.mode_words.mode800x600;
      r.bx = kVesa800x600;
      break;
    default:
      r.ax = d.mode_words.mode640x480;
      r.bx = kVesa640x480;
      break;
  }
  p.m.intr(0x10, r);
}

void query_vesa_window_factor(Program& p) {
  // The mode information block goes to the I/O buffer, free between DOS transfers.
  const pc::FarPtr block{frame::memory::kDataSeg, frame::memory::kIoBufferOff};
  p.m.mem.fill(block, 0, kModeInfoSize);
  pc::Regs r;
  r.ax = 0x4F01;
  // The mode the chooser asks about on the first run (640 x 400), so that a
  // later run gets the same factor the first run got.
  r.cx = kVesa640x400;
  r.es = block.seg;
  r.di = block.off;
  p.m.intr(0x10, r);
  const uint16_t granularity = p.m.mem.r16({block.seg, uint16_t(block.off + kGranularityOff)});
  if (granularity != 0) p.display.vesa_window_factor = uint8_t(64 / granularity);
}

void screen_off(Program& p) {
  refresh(p, 0x01);
}
void screen_on(Program& p) {
  refresh(p, 0x00);
}

}  // namespace display
