// SPDX-License-Identifier: MIT
// The first run's adapter detection (advice only) and the menu whose key
// decides the adapter code.
#include "base/dos_calls.h"
#include "base/program_memory.h"
#include "display/video_mode.h"
#include "frame/frame.h"
#include "frame/texts.h"

namespace frame {

namespace {

// Probes the video card, reports the result as text and lets a key pick the adapter.
// choose_adapter runs detect_adapter first, yet only the key sets adapter_code and mode_words.
// Besides the text, detection can leave vesa_window_factor behind. The card probes run in a fixed
// order and stop at the first match; the VESA query follows whatever they found.
constexpr uint16_t kVesaInfoOff = 0x0F00;  // 256-byte mode information buffer

bool trident(Program& p) {
  pc::Machine& m = p.m;
  m.outw(0x3C4, 0x000E);
  uint16_t kept = m.inw(0x3C5);
  m.outw(0x3C5, 0x0000);
  uint16_t low = uint16_t(m.inw(0x3C5) & 0x0F);
  m.outw(0x3C5, kept);
  return low == 2;
}

// Compares four bytes of the video BIOS at C000h; the literal's terminator is not part of the
// test.
bool rom_says(Program& p, uint16_t off, const char (&text)[5]) {
  for (int i = 0; i < 4; ++i)
    if (p.m.mem.r8({0xC000, uint16_t(off + i)}) != uint8_t(text[i])) return false;
  return true;
}

// Bit 0 of the VGA's miscellaneous output register tells the colour port address from the
// monochrome one.
uint16_t crtc_port(Program& p) {
  return (p.m.inb(0x3CC) & 0x01) ? 0x3D4 : 0x3B4;
}

// 0: no Tseng; 3: ET3000; 4: ET4000.
int tseng(Program& p) {
  pc::Machine& m = p.m;
  uint8_t kept = m.inb(0x3CD);
  m.outb(0x3CD, 0x55);
  uint8_t back = m.inb(0x3CD);
  // Put back before the test, so both outcomes leave the register as it was.
  m.outb(0x3CD, kept);
  if (back != 0x55) return 0;
  uint16_t crtc = crtc_port(p);
  m.outb(crtc, 0x33);
  uint8_t first = m.inb(uint16_t(crtc + 1));
  // Flips the low four bits, 30h becoming 3Fh, so the value read back shows whether the register
  // takes writes.
  uint8_t written = uint8_t(first ^ 0x0F);
  m.outb(uint16_t(crtc + 1), written);
  uint8_t again = m.inb(uint16_t(crtc + 1));
  m.outb(uint16_t(crtc + 1), first);
  return again == written ? 4 : 3;
}

bool realtek(Program& p) {
  pc::Machine& m = p.m;
  uint16_t crtc = crtc_port(p);
  m.outb(crtc, 0x1F);
  uint8_t v = m.inb(uint16_t(crtc + 1));
  m.outb(uint16_t(crtc + 1), v);
  return m.inb(uint16_t(crtc + 1)) == 0x2A;
}

uint8_t read_char(Program& p) {
  pc::Regs r;
  r.ax = 0x0800;
  p.m.intr(0x21, r);
  return r.al();
}

}  // namespace

void detect_adapter(Program& p) {
  write_text_at(p, 12, 4, 5, texts::kDetected);
  const char* found = nullptr;
  if (trident(p)) {
    found = texts::kTrident;
  } else if (rom_says(p, 0x007D, "VGA=")) {
    found = texts::kParadise;
  } else if (rom_says(p, 0x0025, "AHEA")) {
    found = texts::kAhead;
  } else if (int t = tseng(p)) {
    found = t == 4 ? texts::kEt4000 : texts::kEt3000;
  } else if (realtek(p)) {
    found = texts::kRealtek;
  }
  // Takes 20 characters from a bare pointer, so each name must be at least that long.
  if (found) write_text_at(p, 12, 15, 2, std::string_view(found, 20));

  pc::Regs r;
  r.ax = 0x4F03;
  p.m.intr(0x10, r);
  bool vesa = r.al() == 0x4F;
  if (vesa) {
    write_text_at(p, 13, 15, 2, texts::kVesa);
    pc::Regs info;
    info.ax = 0x4F01;
    info.cx = 0x0100;
    info.es = memory::kDataSeg;
    info.di = kVesaInfoOff;
    p.m.intr(0x10, info);
    uint16_t granularity = p.m.mem.r16({memory::kDataSeg, uint16_t(kVesaInfoOff + 4)});
    // A granularity of 4 KB gives 16 steps to a 64 KB bank; 0 would divide by zero, so the factor
    // is then left alone.
    if (granularity != 0) p.display.vesa_window_factor = uint8_t(64 / granularity);
    // The three low bits mean window A exists, can be read and can be written; the frame routines
    // do both through it.
    if (p.m.mem.r8({memory::kDataSeg, uint16_t(kVesaInfoOff + 2)}) != 7)
      write_text_at(p, 15, 5, 1, texts::kVesaError);
  }
  if (!vesa && !found) write_text_at(p, 12, 16, 2, texts::kUnknown);
}

void choose_adapter(Program& p) {
  detect_adapter(p);
  write_text_at(p, 17, 4, 5, texts::kChooseCard);
  for (int i = 0; i < 8; ++i) write_text_at(p, uint8_t(18 + i), 10, 2, texts::kMenuLines[i]);
  write_text_at(p, 27, 28, 1, texts::kEscToDos);
  uint8_t code = 0;
  for (;;) {
    uint8_t c = read_char(p);  // an extended key comes as 0, then its scan code
    if (c == 0x1B) {
      pc::Regs r;
      r.ax = 0x0003;
      p.m.intr(0x10, r);
      dos::exit(p.m, 0);
    }
    if (c >= '0' && c <= '9') {
      code = uint8_t(c - 0x30);
      break;
    }
    if (c >= 'A' && c <= 'M') {
      // A (41h) gives 10 and M gives 22, the last row of kModeTable; widening the range needs more
      // rows there.
      code = uint8_t(c - 0x37);
      break;
    }
    if (c >= 'a' && c <= 'm') {
      code = uint8_t(c - 0x57);
      break;
    }
  }
  // Set together, as set_video_mode reads both.
  p.display.adapter_code = code;
  p.display.mode_words = display::kModeTable[code];
}

}  // namespace frame
