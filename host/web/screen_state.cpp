// SPDX-License-Identifier: MIT
#include "host/web/screen_state.h"

#include <algorithm>
#include <cstring>

#include "pc/video/vga.h"

namespace host::web {

namespace {

// Compares the video card with the copy kept from the last look and refreshes that copy on the
// way. Mode, registers and DAC are gone through first, then video memory. A difference found early
// does not end the work, so the copy matches the card when screen_changed returns.
template <size_t N>
bool read_registers(std::array<uint8_t, N>& to, uint8_t (pc::video::Vga::*get)(uint8_t) const,
                    const pc::video::Vga& vga) {
  bool changed = false;
  for (size_t i = 0; i < N; ++i) {
    // The index is passed as a byte, so N can be 256 at most.
    const uint8_t v = (vga.*get)(uint8_t(i));
    changed |= to[i] != v;
    to[i] = v;
  }
  return changed;
}

// Eight bytes at a time: the whole of video memory is looked at every retrace.
bool same_bytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // The reads below rely on equal lengths; an empty copy differs from filled memory here.
  if (a.size() != b.size()) return false;
  const size_t words = a.size() / 8;
  for (size_t i = 0; i < words; ++i) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i * 8, 8);
    std::memcpy(&y, b.data() + i * 8, 8);
    if (x != y) return false;
  }
  // Up to 7 bytes are left over: 20 bytes make 2 words and 4 single bytes.
  return std::equal(a.begin() + long(words * 8), a.end(), b.begin() + long(words * 8));
}

}  // namespace

bool screen_changed(const pc::video::Vga& vga, ScreenState& last) {
  bool changed =
      !last.known || vga.mode() != last.mode || vga.mode().kind == pc::video::ModeKind::Text;
  last.known = true;
  last.mode = vga.mode();
  // Unlike ||, |= still calls read_registers when changed is already true, and that call is what
  // refreshes the array.
  changed |= read_registers(last.seq, &pc::video::Vga::seq, vga);
  changed |= read_registers(last.gc, &pc::video::Vga::gc, vga);
  changed |= read_registers(last.crtc, &pc::video::Vga::crtc, vga);
  changed |= read_registers(last.attr, &pc::video::Vga::attr, vga);
  changed |= vga.pel_mask() != last.pel_mask || vga.misc() != last.misc || vga.dac() != last.dac;
  last.pel_mask = vga.pel_mask();
  last.misc = vga.misc();
  last.dac = vga.dac();
  const std::vector<uint8_t>& vram = vga.vram();
  // Memory is copied only when it differs, so a still screen costs just the comparison.
  if (!same_bytes(vram, last.vram)) {
    last.vram = vram;
    changed = true;
  }
  return changed;
}

}  // namespace host::web
