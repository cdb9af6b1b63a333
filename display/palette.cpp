// SPDX-License-Identifier: MIT
#include "display/palette.h"

#include "base/program.h"
#include "base/program_memory.h"

namespace display {

namespace {

constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
constexpr uint16_t kInputStatus1 = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
constexpr int kFadeSteps = 32;

// The BIOS block calls read and write PaletteBuffer through the I/O buffer, as
// ES:DX must point at conventional memory.
constexpr pc::FarPtr kDacBlock{frame::memory::kDataSeg, frame::memory::kIoBufferOff};

void dac_block(Program& p, uint16_t function) {
  pc::Regs r;
  r.ax = function;
  r.bx = 0;    // first entry
  r.cx = 256;  // entries
  r.es = kDacBlock.seg;
  r.dx = kDacBlock.off;
  p.m.intr(0x10, r);
}

}  // namespace

void wait_retrace(Program& p) {
  while (p.m.inb(kInputStatus1) & kVerticalRetrace) {
  }
  while (!(p.m.inb(kInputStatus1) & kVerticalRetrace)) {
  }
}

void set_palette_black(Program& p) {
  p.m.outb(kDacWriteIndex, 0);
  for (int i = 0; i < kPaletteBytes; ++i) p.m.outb(kDacData, 0);
}

void load_palette(Program& p, const uint8_t* table) {
  p.m.outb(kDacWriteIndex, 0);
  for (int i = 0; i < kPaletteBytes; ++i) p.m.outb(kDacData, table[i]);
}

void fade_out(Program& p) {
  auto& buffer = p.display.palette_buffer;
  p.m.mem.fill(kDacBlock, 0, kPaletteBytes);
  dac_block(p, 0x1017);  // read block of DAC registers
  p.m.mem.read(kDacBlock, buffer.data(), kPaletteBytes);
  for (int step = 0; step < kFadeSteps; ++step) {
    for (uint8_t& c : buffer)
      if (c >= 2) c = uint8_t(c - 2);
    p.m.mem.write(kDacBlock, buffer.data(), kPaletteBytes);
    dac_block(p, 0x1012);  // set block of DAC registers
  }
  wait_retrace(p);
}

}  // namespace display
