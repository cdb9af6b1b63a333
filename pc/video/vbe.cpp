// SPDX-License-Identifier: MIT
// The VBE 1.2 functions of the VESA card: controller information (00h), mode
// information (01h), set mode (02h), current mode (03h) and window control
// (05h, also reached as the far window function of the mode information).
// Other cards have no VBE: AX comes back unchanged.
#include "pc/layout.h"
#include "pc/video/vesa_chip.h"
#include "pc/video/video_bios.h"

namespace pc::video {

using namespace layout;

namespace {

constexpr uint16_t kVbeOk = 0x004F, kVbeFailed = 0x014F;
// Where the controller information points in the ROM image.
constexpr uint16_t kOemStringOff = 0x0100, kModeListOff = 0x0120;
constexpr const char* kOemString = "MP64 stand-in SVGA";
constexpr uint16_t kVbeModes[] = {0x100, 0x101, 0x103, 0xFFFF};

}  // namespace

void VideoBios::vbe_service(Regs& r) {
  auto* vesa = dynamic_cast<VesaChip*>(&vga_.chip());
  if (!vesa) return;
  const FarPtr buffer{r.es, r.di};
  switch (r.al()) {
    case 0x00: {
      for (uint16_t i = 0; i < 256; ++i) m_.mem.w8({buffer.seg, uint16_t(buffer.off + i)}, 0);
      m_.mem.write(buffer, "VESA", 4);
      m_.mem.w16({buffer.seg, uint16_t(buffer.off + 4)}, 0x0102);
      m_.mem.w16({buffer.seg, uint16_t(buffer.off + 6)}, kOemStringOff);
      m_.mem.w16({buffer.seg, uint16_t(buffer.off + 8)}, kVideoRomSeg);
      m_.mem.w32({buffer.seg, uint16_t(buffer.off + 10)}, 0);  // capabilities
      m_.mem.w16({buffer.seg, uint16_t(buffer.off + 14)}, kModeListOff);
      m_.mem.w16({buffer.seg, uint16_t(buffer.off + 16)}, kVideoRomSeg);
      m_.mem.w16({buffer.seg, uint16_t(buffer.off + 18)}, uint16_t(kVideoMemoryBytes >> 16));
      uint16_t at = kOemStringOff;
      for (const char* c = kOemString; *c; ++c) m_.mem.w8({kVideoRomSeg, at++}, uint8_t(*c));
      m_.mem.w8({kVideoRomSeg, at}, 0);
      at = kModeListOff;
      for (uint16_t mode : kVbeModes) {
        m_.mem.w16({kVideoRomSeg, at}, mode);
        at = uint16_t(at + 2);
      }
      r.ax = kVbeOk;
      return;
    }
    case 0x01: vbe_mode_info(r.cx, buffer, r); return;
    case 0x02: {
      const uint16_t number = r.bx & 0x3FFF;
      const bool clear = (r.bx & 0x8000) == 0;
      std::optional<VideoMode> mode =
          number >= 0x100 ? VesaChip::vbe_mode(number) : find_mode(uint8_t(number));
      if (!mode) {
        r.ax = kVbeFailed;
        return;
      }
      set_mode(*mode, clear);
      r.ax = kVbeOk;
      return;
    }
    case 0x03:
      r.bx = vga_.mode().number;
      r.ax = kVbeOk;
      return;
    case 0x05: vbe_window(r); return;
    default: r.ax = kVbeFailed; return;
  }
}

// BH = 0: set window BL to position DX (granularity units); BH = 1: read it
// into DX. The card has window A only.
void VideoBios::vbe_window(Regs& r) {
  auto* vesa = dynamic_cast<VesaChip*>(&vga_.chip());
  if (!vesa || r.bl() != 0 || r.bh() > 1) {
    r.ax = kVbeFailed;
    return;
  }
  if (r.bh() == 0) {
    vesa->set_window(r.dx);
  } else {
    r.dx = vesa->window();
  }
  r.ax = kVbeOk;
}

void VideoBios::vbe_mode_info(uint16_t number, FarPtr out, Regs& r) {
  auto* vesa = dynamic_cast<VesaChip*>(&vga_.chip());
  const auto mode = VesaChip::vbe_mode(number & 0x3FFF);
  if (!vesa || !mode) {
    r.ax = kVbeFailed;
    return;
  }
  auto at = [&](uint16_t i) { return FarPtr{out.seg, uint16_t(out.off + i)}; };
  for (uint16_t i = 0; i < 256; ++i) m_.mem.w8(at(i), 0);
  m_.mem.w16(at(0), 0x001B);  // supported, extended information, colour, graphics
  m_.mem.w8(at(2), 0x07);     // window A: present, readable, writable
  m_.mem.w8(at(3), 0x00);     // no window B
  m_.mem.w16(at(4), vesa->granularity_kb());
  m_.mem.w16(at(6), 64);  // window size in KB
  m_.mem.w16(at(8), 0xA000);
  m_.mem.w16(at(10), 0x0000);
  m_.mem.w16(at(12), window_function_.off);
  m_.mem.w16(at(14), window_function_.seg);
  m_.mem.w16(at(16), uint16_t(mode->width));  // bytes per scan line
  m_.mem.w16(at(18), uint16_t(mode->width));
  m_.mem.w16(at(20), uint16_t(mode->height));
  m_.mem.w8(at(22), 8);  // character cell
  m_.mem.w8(at(23), 16);
  m_.mem.w8(at(24), 1);  // planes
  m_.mem.w8(at(25), 8);  // bits per pixel
  m_.mem.w8(at(26), 1);  // banks
  m_.mem.w8(at(27), 4);  // packed pixel
  m_.mem.w8(at(28), 0);
  m_.mem.w8(at(29), uint8_t(kVideoMemoryBytes / uint32_t(mode->width * mode->height) - 1));
  m_.mem.w8(at(30), 1);
  r.ax = kVbeOk;
}

}  // namespace pc::video
