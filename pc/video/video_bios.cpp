// SPDX-License-Identifier: MIT
// INT 10h: dispatch, its trace lines, mode set, palette services, refresh control.
#include "pc/video/video_bios.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "pc/layout.h"
#include "pc/video/default_palettes.h"
#include "pc/video/vesa_chip.h"

namespace pc::video {

using namespace layout;

namespace {

// BIOS data area fields the video BIOS keeps.
constexpr uint16_t kBdaMode = 0x49, kBdaColumns = 0x4A, kBdaPageSize = 0x4C, kBdaPageStart = 0x4E,
                   kBdaCursor = 0x50, kBdaCursorShape = 0x60, kBdaPage = 0x62, kBdaCrtc = 0x63,
                   kBdaRows = 0x84, kBdaCharHeight = 0x85;

// Reads each byte with a 16-bit offset, so a string that runs past FFFFh continues at offset 0 of
// the same segment. Quotes, backslashes and bytes outside 20h to 7Eh become \xNN, which keeps the
// trace entry on one line: 0Dh gives \x0d.
std::string quoted(const Memory& mem, FarPtr at, uint16_t n) {
  std::string s = "\"";
  for (uint16_t i = 0; i < n; ++i) {
    const uint8_t c = mem.r8({at.seg, uint16_t(at.off + i)});
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      s += char(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      s += hex;
    }
  }
  return s + "\"";
}

}  // namespace

VideoBios::VideoBios(Machine& m, Vga& vga) : m_(m), vga_(vga) {
  // The ROM image: option ROM signature and size (32 KB).
  m_.mem.w8({kVideoRomSeg, 0}, 0x55);
  m_.mem.w8({kVideoRomSeg, 1}, 0xAA);
  // The size byte counts 512-byte units: 40h * 512 = 32768.
  m_.mem.w8({kVideoRomSeg, 2}, 0x40);
  // Only chip code 1 gets the far-callable window routine; for the others window_function_ stays
  // 0000:0000.
  if (vga_.chip().code() == 1)
    window_function_ = m_.add_routine(
        kBiosSeg, [this](Regs& r) { vbe_window(r); }, "vbe window");
  m_.set_interrupt(
      0x10, kBiosSeg, [this](Regs& r) { service(r); }, "video bios");
  set_mode(kMode3, true);  // as at power-on
}

// Runs before the dispatch, so the trace shows the registers as the caller passed them. Each case
// prints just the registers that its function reads.
void VideoBios::trace_call(const Regs& r) {
  if (!m_.trace.on()) return;
  const uint8_t ah = r.ah();
  // Tested ahead of the switch because AH is 00h here too, and that case would leave out BX.
  if (r.ax == 0x0070) return m_.trace.printf("int 10 ax=%04x bx=%04x", r.ax, r.bx);
  switch (ah) {
    case 0x00:
    case 0x0F: return m_.trace.printf("int 10 ax=%04x", r.ax);
    case 0x02: return m_.trace.printf("int 10 ax=%04x bx=%04x dx=%04x", r.ax, r.bx, r.dx);
    case 0x10:
      if (r.al() == 0x12 || r.al() == 0x17)
        return m_.trace.printf("int 10 ax=%04x bx=%04x cx=%04x es:dx=%04x:%04x", r.ax, r.bx, r.cx,
                               r.es, r.dx);
      return m_.trace.printf("int 10 ax=%04x bx=%04x cx=%04x dx=%04x", r.ax, r.bx, r.cx, r.dx);
    case 0x13:
      return m_.trace.printf("int 10 ax=%04x bx=%04x cx=%04x dx=%04x %s", r.ax, r.bx, r.cx, r.dx,
                             quoted(m_.mem, {r.es, r.bp}, r.cx).c_str());
    case 0x4F:
      switch (r.al()) {
        case 0x01: return m_.trace.printf("int 10 ax=%04x cx=%04x", r.ax, r.cx);
        case 0x02: return m_.trace.printf("int 10 ax=%04x bx=%04x", r.ax, r.bx);
        case 0x05: return m_.trace.printf("int 10 ax=%04x bx=%04x dx=%04x", r.ax, r.bx, r.dx);
        default: return m_.trace.printf("int 10 ax=%04x", r.ax);
      }
    default: return m_.trace.printf("int 10 ax=%04x bx=%04x", r.ax, r.bx);
  }
}

// Answers go back in the caller's registers through r. A function number without a case returns
// with the registers unchanged.
void VideoBios::service(Regs& r) {
  trace_call(r);
  switch (r.ah()) {
    case 0x00: {
      // The chip sees the registers first and may claim the call as its own mode set, which then
      // clears memory whatever AL holds.
      if (auto mode = vga_.chip().bios_extension(r)) {
        set_mode(*mode, true);
        return;
      }
      // Bit 7 of AL asks to keep video memory: 93h sets mode 13h without clearing. An unknown
      // number leaves the current mode in place.
      if (auto mode = find_mode(r.al() & 0x7F)) set_mode(*mode, (r.al() & 0x80) == 0);
      return;
    }
    case 0x02: set_cursor(r.dh(), r.dl()); return;
    case 0x03:
      r.dx = uint16_t(cursor_row() << 8 | cursor_col());
      r.cx = m_.mem.r16({kBdaSeg, kBdaCursorShape});
      return;
    case 0x0E: teletype(r.al(), r.bl()); return;
    case 0x0F:
      // Columns in AH, mode in AL: mode 3 with 80 columns answers 5003h.
      r.ax = uint16_t(text_cols() << 8 | m_.mem.r8({kBdaSeg, kBdaMode}));
      r.set_bh(0);
      return;
    case 0x10: palette_service(r); return;
    case 0x12:
      if (r.bl() == 0x36) {  // refresh control: AL = 0 on, 1 off
        // Bit 5 of SR 01h blanks the screen. The register is read first so that its other bits
        // survive the change.
        const uint8_t sr1 = vga_.seq(1);
        vga_.write_seq(1, r.al() & 1 ? uint8_t(sr1 | 0x20) : uint8_t(sr1 & ~0x20));
        r.set_al(0x12);
      } else if (r.bl() == 0x10) {  // configuration: colour, 256 KB
        r.bx = 0x0003;
        r.cx = 0x0009;
      }
      return;
    case 0x13: write_string(r); return;
    case 0x1A:
      if (r.al() == 0x00) {  // display combination: VGA with colour monitor
        r.set_al(0x1A);
        r.bx = 0x0008;
      }
      return;
    case 0x4F: vbe_service(r); return;
    default: return;
  }
}

// The three standard modes are matched first, so the chip is asked only about other numbers.
std::optional<VideoMode> VideoBios::find_mode(uint8_t number) const {
  switch (number) {
    case 0x03: return kMode3;
    case 0x12: return kMode12;
    case 0x13: return kMode13;
    default: return vga_.chip().bios_mode(number);
  }
}

// Programs the registers, then memory, then the BIOS data area. With clear false the old contents
// of video memory stay.
void VideoBios::set_mode(const VideoMode& mode, bool clear) {
  // Sequencer, graphics controller and attribute controller as each kind needs.
  struct Setup {
    uint8_t misc, sr1, sr2, sr4, gr5, gr6, attr10;
  };
  Setup s{};
  switch (mode.kind) {
    case ModeKind::Text: s = {0x67, 0x00, 0x03, 0x02, 0x10, 0x0E, 0x0C}; break;
    case ModeKind::Planar16: s = {0xE3, 0x01, 0x0F, 0x06, 0x00, 0x05, 0x01}; break;
    case ModeKind::Packed256:
      // The 400-line limit is the one packed_mode uses for its refresh rate: 320x200 gets 63h,
      // 640x480 gets E3h.
      s = {uint8_t(mode.height <= 400 ? 0x63 : 0xE3), 0x01, 0x0F, 0x0E, 0x40, 0x05, 0x41};
      break;
  }
  // The chip may adjust the value first. On the Video 7 bit 5 is a bank bit, so E3h goes out as
  // C3h; otherwise the mode would start with that bank bit set.
  vga_.write_misc(vga_.chip().mode_misc(s.misc));
  vga_.write_seq(0, 0x03);
  vga_.write_seq(1, s.sr1);
  vga_.write_seq(2, s.sr2);
  vga_.write_seq(3, 0x00);
  vga_.write_seq(4, s.sr4);
  // Zeroes set/reset, colour compare, rotate and read map left from earlier drawing. With the bit
  // mask at FFh below, CPU bytes then reach memory unaltered.
  for (uint8_t i = 0; i <= 4; ++i) vga_.write_gc(i, 0);
  vga_.write_gc(5, s.gr5);
  vga_.write_gc(6, s.gr6);
  vga_.write_gc(7, 0x0F);
  vga_.write_gc(8, 0xFF);
  // 256-colour modes need an identity palette so that pixel values reach the DAC unchanged.
  for (uint8_t i = 0; i < 16; ++i)
    vga_.write_attr(i, mode.kind == ModeKind::Packed256 ? i : kEgaAttributePalette[i]);
  vga_.write_attr(0x10, s.attr10);
  vga_.write_attr(0x11, 0x00);
  vga_.write_attr(0x12, 0x0F);
  vga_.write_attr(0x13, 0x00);
  vga_.write_attr(0x14, 0x00);
  vga_.write_crtc(0x0A, mode.kind == ModeKind::Text ? 0x0D : 0x20);
  vga_.write_crtc(0x0B, 0x0E);
  vga_.write_crtc(0x0C, 0);
  vga_.write_crtc(0x0D, 0);
  // Clears the bank bits held in the chip's own registers. The Video 7 also keeps one in the
  // miscellaneous output, which the write above has already dealt with.
  vga_.chip().reset_banks();
  m_.io.out8(0x3C6, 0xFF);
  const auto dac = mode.kind == ModeKind::Packed256 ? default_256_dac() : ega_dac();
  for (int i = 0; i < 256; ++i)
    vga_.set_dac_entry(i, dac[size_t(i) * 3], dac[size_t(i) * 3 + 1], dac[size_t(i) * 3 + 2]);

  // Fills the memory array directly, so neither the bank nor the plane mask limits what is
  // cleared.
  if (clear) {
    auto& vram = vga_.vram();
    std::fill(vram.begin(), vram.end(), uint8_t(0));
    // 8000h bytes cover eight text pages of 1000h each, filled with spaces in attribute 07h.
    if (mode.kind == ModeKind::Text)
      for (size_t i = 0; i < 0x8000; i += 2) {
        vram[i] = 0x20;
        vram[i + 1] = 0x07;
      }
  }
  // Must come before the data area writes, since text_cols() and text_rows() describe the current
  // mode.
  vga_.set_mode(mode);

  // Only the low byte fits: VBE mode 101h is stored as 01h.
  m_.mem.w8({kBdaSeg, kBdaMode}, uint8_t(mode.number));
  m_.mem.w16({kBdaSeg, kBdaColumns}, uint16_t(text_cols()));
  m_.mem.w16({kBdaSeg, kBdaPageSize}, mode.kind == ModeKind::Text ? 0x1000 : 0x0000);
  m_.mem.w16({kBdaSeg, kBdaPageStart}, 0);
  for (uint16_t page = 0; page < 8; ++page)
    m_.mem.w16({kBdaSeg, uint16_t(kBdaCursor + 2 * page)}, 0);
  m_.mem.w16({kBdaSeg, kBdaCursorShape}, 0x0D0E);
  m_.mem.w8({kBdaSeg, kBdaPage}, 0);
  m_.mem.w16({kBdaSeg, kBdaCrtc}, 0x03D4);
  // The field holds the last row's number, so 25 rows are stored as 24.
  m_.mem.w8({kBdaSeg, kBdaRows}, uint8_t(text_rows() - 1));
  m_.mem.w16({kBdaSeg, kBdaCharHeight}, 16);
}

// The block calls go through the DAC's ports: the index, then three data
// accesses an entry, each with the ROM loop's own instructions around it.
void VideoBios::spend_dac_block(const Regs& r) {
  // Counts just the entries that the block loops will touch. BX = 250 with CX = 10 gives 6,
  // charged as one access plus 6 * 3 * 1300 = 23400 ns; BX of 256 or more gives 0.
  const uint32_t entries = std::min<uint32_t>(r.cx, r.bx < 256 ? 256u - r.bx : 0u);
  m_.spend(Vga::kDacAccess + entries * 3 * kBiosDacByte);
}

void VideoBios::palette_service(Regs& r) {
  switch (r.al()) {
    // The mask keeps the caller within the 16 palette registers, away from mode control at 10h.
    case 0x00: vga_.write_attr(r.bl() & 0x0F, r.bh()); return;
    case 0x02:
      for (uint8_t i = 0; i < 16; ++i) vga_.write_attr(i, m_.mem.r8({r.es, uint16_t(r.dx + i)}));
      return;
    case 0x10: vga_.set_dac_entry(r.bx & 0xFF, r.dh(), r.ch(), r.cl()); return;
    case 0x12:  // set a block of DAC entries: BX first, CX count, ES:DX red, green, blue
      spend_dac_block(r);
      // The sum is 32 bits wide, so it cannot wrap back to entry 0; the loop ends at entry 255
      // even when CX asks for more.
      for (uint32_t i = 0; i < r.cx && r.bx + i < 256; ++i) {
        const uint16_t at = uint16_t(r.dx + 3 * i);
        vga_.set_dac_entry(int(r.bx + i), m_.mem.r8({r.es, at}),
                           m_.mem.r8({r.es, uint16_t(at + 1)}),
                           m_.mem.r8({r.es, uint16_t(at + 2)}));
      }
      return;
    case 0x15: {
      // Three bytes an entry: entry 5 starts at byte 15.
      const size_t at = size_t(r.bx & 0xFF) * 3;
      r.set_dh(vga_.dac()[at]);
      r.set_ch(vga_.dac()[at + 1]);
      r.set_cl(vga_.dac()[at + 2]);
      return;
    }
    case 0x17:  // read a block of DAC entries into ES:DX
      spend_dac_block(r);
      for (uint32_t i = 0; i < r.cx && r.bx + i < 256; ++i)
        for (uint32_t c = 0; c < 3; ++c)
          m_.mem.w8({r.es, uint16_t(r.dx + 3 * i + c)}, vga_.dac()[(r.bx + i) * 3 + c]);
      return;
    default: return;
  }
}

// The Vga has to exist first: the VideoBios constructor already sets mode 3 through the reference
// it is given.
void install_video(Machine& m) {
  auto& vga = m.add(std::make_unique<Vga>(m, make_svga_chip(m.config().svga)));
  m.add(std::make_unique<VideoBios>(m, vga));
}

}  // namespace pc::video
