// SPDX-License-Identifier: MIT
#include "display/pcx_sink.h"

#include <algorithm>
#include <cstring>

#include "base/program.h"
#include "display/banks.h"
#include "display/frame_geometry.h"
#include "display/palette.h"

namespace display {

namespace {

// set_bank only when the bank really changes.
void select_bank(Program& p, uint8_t bank) {
  if (bank == p.display.selected_bank) return;
  p.display.selected_bank = bank;
  set_bank(p, bank);
}

void emit(Program& p, uint8_t value, uint16_t count) {
  PcxSinkState& s = p.display.pcx;
  pc::Memory& mem = p.m.mem;
  for (uint16_t i = 0; i < count; ++i) {
    if (s.frame_bytes_left == 0) return;  // past the picture: dropped
    mem.write8(kWindowLinear + s.window_offset, value);
    --s.frame_bytes_left;
    ++s.window_offset;
    // The offset comes back to 0 after 65536 bytes. A full 640 x 480 picture ends at offset 45056
    // of bank 4, so it wraps four times.
    if (s.window_offset == 0) {
      ++s.bank;
      select_bank(p, s.bank);
    }
  }
}

// Keeps the newest bytes however the stream is cut into calls. With a 768-byte tail, a 100-byte
// call moves the last 668 bytes down and appends its 100.
void keep_tail(PcxSinkState& s, const uint8_t* data, size_t size) {
  auto& tail = s.stream_tail;
  if (size >= tail.size()) {
    std::memcpy(tail.data(), data + size - tail.size(), tail.size());
    return;
  }
  std::memmove(tail.data(), tail.data() + size, tail.size() - size);
  std::memcpy(tail.data() + tail.size() - size, data, size);
}

void enter_small_picture_mode(Program& p) {
  pc::Regs r;
  r.ax = 0x0013;  // 320 x 200 x 256, linear at A000h
  p.m.intr(0x10, r);
  p.display.picture_mode_changed = 1;
  // After the mode set, which loads the BIOS's own colours; the picture then decodes unseen.
  set_palette_black(p);
}

}  // namespace

// A call may end anywhere, even inside the header or between a run's count and its value; the
// state in p.display.pcx carries the decoding over.
void write_pcx_sink(Program& p, const uint8_t* data, size_t size) {
  if (size == 0) return;
  PcxSinkState& s = p.display.pcx;
  keep_tail(s, data, size);
  size_t i = 0;

  if (s.header_pending) {
    // The header is read for its width field only.
    for (; s.header_left > 0 && i < size; ++i, --s.header_left) {
      const unsigned at = kPcxHeaderBytes - s.header_left;
      if (at == kPcxWidthField) s.header_width = uint16_t((s.header_width & 0xFF00) | data[i]);
      if (at == kPcxWidthField + 1)
        s.header_width = uint16_t((s.header_width & 0x00FF) | data[i] << 8);
    }
    if (s.header_left > 0) return;
    if (s.header_width != kFrameWidth) {
      enter_small_picture_mode(p);
      s.frame_bytes_left = kSmallPictureBytes;
    } else {
      s.frame_bytes_left = kFrameBytes;
    }
    s.header_pending = 0;
  }

  // emit changes banks only on a wrap, so the starting bank has to be selected here.
  select_bank(p, s.bank);
  if (s.run_pending && i < size) {
    // The byte is a value whatever its top bits, so it must not reach the loop below as a new
    // count.
    emit(p, data[i++], s.run_length);
    s.run_pending = 0;
  }
  while (i < size) {
    const uint8_t c = data[i++];
    if ((c & 0xC0) != 0xC0) {
      emit(p, c, 1);  // a literal, 00h to BFh
      continue;
    }
    // C5h announces a run of 5; C0h, with a count of 0, is taken as a run of 1.
    s.run_length = (c & 0x3F) ? (c & 0x3F) : 1;
    if (i == size) {
      s.run_pending = 1;  // the value comes with the next call
      return;
    }
    emit(p, data[i++], s.run_length);
  }
}

}  // namespace display
