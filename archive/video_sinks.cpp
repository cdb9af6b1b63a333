// SPDX-License-Identifier: MIT
#include "archive/video_sinks.h"

#include "base/program.h"
#include "display/banks.h"
#include "display/frame_geometry.h"

namespace archive {

namespace {

constexpr uint16_t kCelHeaderBytes = 800;  // 32-byte header and 768-byte palette
constexpr uint8_t kLastPlaneMask = 0x08;

uint32_t cel_linear(const display::CelSinkState& s) {
  return uint32_t(s.bank) << 16 | s.window_offset;
}

void cel_start(Program& p) {
  display::CelSinkState& s = p.display.cel;
  const uint32_t at = display::linear_offset(s.cel_x, s.cel_y);
  s.bank = uint8_t(at >> 16);
  s.window_offset = uint16_t(at);
  s.cel_width = 0;
  s.rows_left = 0;
  s.row_in_progress = 0;
  s.pixels_left = 0;
  s.header_left = kCelHeaderBytes;
  s.first_call_done = 1;
}

// Reads the header's width (bytes 2-3) and height (bytes 4-5) as they pass.
void cel_header_byte(display::CelSinkState& s, unsigned at, uint8_t v) {
  switch (at) {
    case 2: s.cel_width = uint16_t((s.cel_width & 0xFF00) | v); break;
    case 3: s.cel_width = uint16_t((s.cel_width & 0x00FF) | v << 8); break;
    case 4: s.rows_left = uint16_t((s.rows_left & 0xFF00) | v); break;
    case 5: s.rows_left = uint16_t((s.rows_left & 0x00FF) | v << 8); break;
    default: break;
  }
}

// The row skip: 640 - width onto the 32-bit position; a change of its high
// word (the carry, for an image up to 640 wide) selects the new bank.
void cel_row_end(Program& p) {
  display::CelSinkState& s = p.display.cel;
  const uint32_t before = cel_linear(s);
  const uint32_t after = before + display::kFrameWidth - s.cel_width;
  s.window_offset = uint16_t(after);
  if ((after >> 16) != (before >> 16)) {
    s.bank = uint8_t(after >> 16);
    display::set_bank(p, s.bank);
  }
  --s.rows_left;
}

}  // namespace

void write_planar_sink(Program& p, const uint8_t* data, size_t size) {
  display::PlanarSinkState& s = p.display.planar;
  pc::Memory& mem = p.m.mem;
  for (size_t i = 0; i < size; ++i) {
    if (s.plane_offset >= kPlaneBytes) {
      // After plane 3 there is no plane left: the rest of the stream is dropped.
      if (s.plane_mask == 0 || s.plane_mask >= kLastPlaneMask) return;
      s.plane_mask = uint8_t(s.plane_mask << 1);
      p.m.outb(0x3C4, 0x02);  // sequencer map mask
      p.m.outb(0x3C5, s.plane_mask);
      s.plane_offset = 0;
    }
    mem.write8(display::kWindowLinear + s.plane_offset, data[i]);
    ++s.plane_offset;
  }
}

void write_cel_sink(Program& p, const uint8_t* data, size_t size) {
  if (size == 0) return;
  display::CelSinkState& s = p.display.cel;
  if (!s.first_call_done) cel_start(p);
  size_t i = 0;
  for (; s.header_left > 0 && i < size; ++i, --s.header_left)
    cel_header_byte(s, kCelHeaderBytes - s.header_left, data[i]);
  if (s.header_left > 0) return;
  display::set_bank(p, s.bank);

  pc::Memory& mem = p.m.mem;
  while (s.rows_left > 0) {
    if (!s.row_in_progress) {
      if (cel_linear(s) >= display::kFrameBytes) {
        s.rows_left = 0;  // the rest of the image lies below the frame
        break;
      }
      s.pixels_left = s.cel_width;
      s.row_in_progress = 1;
    }
    while (s.pixels_left > 0 && i < size) {
      const uint8_t v = data[i++];
      const uint32_t column = uint32_t(s.cel_x) + s.cel_width - s.pixels_left;
      if (v != 0 && column < display::kFrameWidth && cel_linear(s) < display::kFrameBytes)
        mem.write8(display::kWindowLinear + s.window_offset, v);
      --s.pixels_left;
      ++s.window_offset;
      if (s.window_offset == 0) {
        ++s.bank;
        display::set_bank(p, s.bank);
      }
    }
    if (s.pixels_left > 0) break;  // the call ended inside the row
    s.row_in_progress = 0;
    cel_row_end(p);
    if (i == size) break;
  }
}

}  // namespace archive
