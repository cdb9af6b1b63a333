// SPDX-License-Identifier: MIT
#include "tests/display/display_rig.h"

#include <algorithm>

#include "display/pointer_images.h"
#include "display/video_mode.h"
#include "pc/standard_pc.h"

namespace display_test {

// Builds the machine and program that the display tests run on, and gives them direct access to
// video memory. The machine has to exist before the program that is built on it and before the
// card is looked up; that pointer may be null, so tests call ready before enter_mode or the video
// memory methods.
Rig::Rig(const RigOptions& options) {
  pc::MachineConfig config;
  config.svga = options.code;
  config.xms = options.xms;
  config.xms_kb = options.xms_kb;
  config.mouse = options.mouse;
  config.dos_dir = options.dos_dir;
  m = pc::make_standard_pc(config);
  issue.pointer_images = display::default_pointer_images();
  p = std::make_unique<Program>(*m, issue);
  p->display.adapter_code = uint8_t(options.code);
  vga_ = m->find<pc::video::Vga>();
}

bool Rig::ready(std::string& why) const {
  if (vga_ == nullptr) {
    why = "the standard PC has no video card yet";
    return false;
  }
  if (m->vector(0x10) == pc::FarPtr{}) {
    why = "the standard PC has no video BIOS yet";
    return false;
  }
  return true;
}

void Rig::enter_mode() {
  display::DisplayState& d = p->display;
  // The remainder keeps the table index in range for any adapter code.
  d.mode_words = display::kModeTable[d.adapter_code % display::kAdapterCount];
  if (d.adapter_code == display::kAdapterVesa) display::query_vesa_window_factor(*p);
  display::set_video_mode(*p, 2);
}

std::vector<uint8_t> Rig::vram_range(uint32_t from, uint32_t size) const {
  const auto& v = vga_->vram();
  return std::vector<uint8_t>(v.begin() + from, v.begin() + from + size);
}

void Rig::fill_vram(uint32_t from, uint32_t size, uint8_t value) {
  std::fill_n(vga_->vram().begin() + from, size, value);
}

std::vector<uint8_t> frame_pattern(uint32_t size, uint8_t seed) {
  std::vector<uint8_t> v(size);
  // Bytes one bank apart differ by 75 or 88 modulo 256, so a row written to the neighbouring bank
  // can't match by chance.
  for (uint32_t i = 0; i < size; ++i) v[i] = uint8_t(i * 7 + i / 640 * 13 + i / 65536 * 29 + seed);
  return v;
}

}  // namespace display_test
