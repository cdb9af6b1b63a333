// SPDX-License-Identifier: MIT
#include "host/sdl/picture_source.h"

#include <algorithm>
#include <cstring>

#include "pc/video/vga.h"

namespace host {

namespace {

// The bytes of video memory a mode's picture shows.
size_t shown_bytes(const pc::video::VideoMode& mode, size_t vram) {
  size_t n = 0;
  switch (mode.kind) {
    case pc::video::ModeKind::Text: n = 80 * 25 * 2; break;
    // Eight pixels share a byte in each of four planes: 640x480 gives 80 * 480 * 4 = 153600 bytes.
    case pc::video::ModeKind::Planar16: n = size_t(mode.width / 8) * size_t(mode.height) * 4; break;
    case pc::video::ModeKind::Packed256: n = size_t(mode.width) * size_t(mode.height); break;
  }
  // The cap keeps the compare and the copy in changed() inside video memory.
  return std::min(n, vram);
}

}  // namespace

bool PictureSource::changed(const pc::video::Vga& vga) {
  const pc::video::VideoMode& mode = vga.mode();
  std::vector<uint8_t> regs;
  regs.reserve(800);
  // The mode is stored with the registers, so a mode switch counts as a change even when the shown
  // bytes match.
  const int words[] = {mode.number, int(mode.kind), mode.width, mode.height};
  for (int w : words) {
    regs.push_back(uint8_t(w));
    regs.push_back(uint8_t(w >> 8));
  }
  regs.push_back(vga.seq(1));
  for (uint8_t i = 0; i <= 0x14; ++i) regs.push_back(vga.attr(i));
  regs.push_back(vga.pel_mask());
  regs.insert(regs.end(), vga.dac().begin(), vga.dac().end());

  const auto& vram = vga.vram();
  const size_t n = shown_bytes(mode, vram.size());
  // The size test must come before memcmp, which reads n bytes from both buffers.
  const bool same =
      seen_ && regs == regs_ && vram_.size() == n && std::memcmp(vram_.data(), vram.data(), n) == 0;
  if (same) return false;
  seen_ = true;
  regs_ = std::move(regs);
  vram_.assign(vram.begin(), vram.begin() + std::ptrdiff_t(n));
  return true;
}

}  // namespace host
