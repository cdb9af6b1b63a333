// SPDX-License-Identifier: MIT
// Test data: the register sequences the reader uses to set a mode and a bank,
// written out here as the program performs them, plus a small machine with
// only the video card. (The adapter detection is tested through the program
// itself, in tests/frame.)
#pragma once
#include <cstdint>
#include <memory>

#include "pc/machine.h"
#include "pc/video/vga.h"
#include "pc/video/video_bios.h"

namespace pc_video_test {

// m owns the machine; vga and bios are plain pointers to devices found in it and must not be used
// once m is gone. Moving a VideoPc keeps them usable, because the machine itself stays where it is
// on the heap.
struct VideoPc {
  std::unique_ptr<pc::Machine> m;
  pc::video::Vga* vga = nullptr;
  pc::video::VideoBios* bios = nullptr;
};

// The order matters: the adapter code goes into the config before the machine is built, and the
// devices can be found only after install_video has added them.
inline VideoPc make_video_pc(int code) {
  pc::MachineConfig config;
  config.svga = code;
  VideoPc pc{std::make_unique<pc::Machine>(config)};
  pc::video::install_video(*pc.m);
  pc.vga = pc.m->find<pc::video::Vga>();
  pc.bios = pc.m->find<pc::video::VideoBios>();
  return pc;
}

// Returns the registers as the interrupt left them, so callers can check the status in AX.
// Services that need ES or DI are called with a Regs of the test's own.
inline pc::Regs int10(pc::Machine& m, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                      uint16_t dx = 0) {
  pc::Regs r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  m.intr(0x10, r);
  return r;
}

// The 640 x 480 x 256 mode word of each adapter code (22: the chooser's 5Eh).
constexpr uint16_t kMode640x480[23] = {
    0x005F, 0x4F02, 0x005D, 0x002E, 0x0067, 0x0062, 0x0061, 0x0061, 0x002E, 0x002E, 0x005F, 0x002E,
    0x0000, 0x0053, 0x0079, 0x0026, 0x0069, 0x005F, 0x0059, 0x002D, 0x002A, 0x002E, 0x005E};

// The program's set_video_mode for 640 x 480.
inline void set_video_mode(pc::Machine& m, int code) {
  // Code 12 passes its mode in BX with AX = 0070h, so its table entry is an unused 0.
  if (code == 12) {
    int10(m, 0x0070, 0x0030);
    return;
  }
  // For code 1, AX = 4F02h is the VBE mode set and BX = 0101h its 640 x 480 mode. The table is
  // indexed unchecked: code must be 0 to 22.
  int10(m, kMode640x480[code], 0x0101);
}

// The read leaves index selected, and on some chips reading is itself an action, as with the
// Trident's register 0Bh.
inline uint8_t read_indexed(pc::Machine& m, uint16_t port, uint8_t index) {
  m.outb(port, index);
  return m.inb(uint16_t(port + 1));
}
inline void write_indexed(pc::Machine& m, uint16_t port, uint8_t index, uint8_t value) {
  // A word write sends the low byte to port and the high byte to port + 1, so index 0Eh with value
  // 06h goes out as 060Eh.
  m.outw(port, uint16_t(value << 8 | index));
}

// The program's set_bank, one method per adapter code.
inline void set_bank(pc::Machine& m, int code, uint8_t b, uint8_t vesa_factor = 1) {
  // Registers shared with other settings are read first and only their bank bits replaced.
  // vesa_factor counts for code 1 alone: with 4 KB granularity, bank 3 becomes position 3 x 16 =
  // 48.
  switch (code) {
    case 0:
    case 17:
      m.outb(0x3CE, 0x09);
      m.outb(0x3CF, uint8_t(b * 16));
      return;
    case 1: int10(m, 0x4F05, 0x0000, 0, uint16_t(b * vesa_factor)); return;
    case 2: {
      const uint8_t g = read_indexed(m, 0x3CE, 0x06);
      write_indexed(m, 0x3CE, 0x06, g | 0x04);
      // Read for its effect, not its value: it selects the new register set, without which the
      // write to 0Eh would not set the bank.
      read_indexed(m, 0x3C4, 0x0B);
      // Bit 1 is stored inverted, so bank 4 is written as 06h and bank 0 as 02h.
      write_indexed(m, 0x3C4, 0x0E, b ^ 0x02);
      return;
    }
    case 3:
    case 8:
    case 9:
      m.outb(0x3BF, 0x03);
      m.outb(0x3D8, 0xA0);
      // Multiplying by 11h copies the bank into both nibbles, read bank high and write bank low:
      // bank 4 gives 44h.
      m.outb(0x3CD, uint8_t((b & 0x0F) * 0x11));
      return;
    case 4: {
      b &= 0x0F;
      write_indexed(m, 0x3C4, 0x06, 0xEA);
      write_indexed(m, 0x3C4, 0xF9, b & 0x01);
      const uint8_t s = read_indexed(m, 0x3C4, 0xF6);
      // The bank is spread over three registers: bit 0 in F9h, bits 2-3 twice in F6h, bit 1 in bit
      // 5 of the miscellaneous output register. Bank 4 puts 5 in the low nibble of F6h.
      write_indexed(m, 0x3C4, 0xF6, uint8_t((s & 0xF0) | (b & 0x0C) | ((b & 0x0C) >> 2)));
      const uint8_t misc = m.inb(0x3CC);
      // The miscellaneous output register is read at 3CCh but written at 3C2h.
      m.outb(0x3C2, uint8_t((misc & 0xDF) | ((b & 0x02) << 4)));
      return;
    }
    case 5: {
      const uint8_t e = read_indexed(m, 0x1CE, 0xB2);
      // E1h clears bits 1 to 4, where the bank goes; bank 4 becomes 08h.
      write_indexed(m, 0x1CE, 0xB2, uint8_t((e & 0xE1) | (b << 1)));
      return;
    }
    case 6: {
      write_indexed(m, 0x3CE, 0x0F, 0x20);
      const uint8_t misc = m.inb(0x3CC);
      m.outb(0x3C2, uint8_t((misc & 0xDF) + ((b & 1) ? 0x20 : 0)));
      m.outb(0x3CF, 0x00);
      const uint8_t r = m.inb(0x3D0);
      write_indexed(m, 0x3CF, 0x00, uint8_t((r & 0xF8) | (b >> 1)));
      return;
    }
    case 7:
      write_indexed(m, 0x3CE, 0x0F, 0x20);
      write_indexed(m, 0x3CE, 0x0D, uint8_t(b * 16 | b));
      return;
    case 10:
      m.outb(0x3C4, 0x18);
      m.outb(0x3C5, uint8_t(b * 4));
      return;
    // Two three-bit fields under a fixed 40h: bank 4 gives 40h + 20h + 04h = 64h.
    case 11: m.outb(0x3CD, uint8_t(0x40 | ((b & 7) * 8) | (b & 7))); return;
    case 12: {
      const uint8_t s = read_indexed(m, 0x3C4, 0x08);
      write_indexed(m, 0x3C4, 0x08, uint8_t((s & 0x7F) | ((b & 1) * 0x80)));
      const uint8_t misc = m.inb(0x3CC);
      // Bank bit 1 is inverted here: banks 0, 1 and 4 set bit 5, banks 2 and 3 clear it.
      m.outb(0x3C2, uint8_t((misc & 0xDF) + ((b & 2) ? 0 : 0x20)));
      const uint8_t t = read_indexed(m, 0x3C4, 0x0E);
      write_indexed(m, 0x3C4, 0x0E, uint8_t((t & 0xFB) | (b & 0x04)));
      return;
    }
    case 13: m.outb(0x3DF, uint8_t((b & 0x0F) * 0x11)); return;
    case 14:
      m.outw(0x46E8, 0x001E);
      m.outw(0x0103, 0x0080);
      // 0Eh clears bit 4, which 1Eh had set, so the write to 0103h falls between the two.
      m.outw(0x46E8, 0x000E);
      write_indexed(m, 0x3D6, 0x10, uint8_t(b * 4));
      return;
    case 15:
    case 20: m.outb(0x3D7, b); return;
    case 16: {
      // CR38h must hold 48h before CR35h takes a bank; the closing 00h locks it again and the bank
      // stays.
      m.outb(0x3D4, 0x38);
      m.outb(0x3D5, 0x48);
      m.outb(0x3D4, 0x31);
      const uint8_t c = m.inb(0x3D5);
      m.outb(0x3D4, 0x31);
      m.outb(0x3D5, c | 0x09);
      m.outb(0x3D4, 0x35);
      m.outb(0x3D5, b);
      m.outb(0x3D4, 0x38);
      m.outb(0x3D5, 0x00);
      return;
    }
    case 18:
      m.outb(0x3C4, 0xC5);
      m.outb(0x3C5, b);
      return;
    case 19: m.outb(0x3D6, b); return;
    case 21:
      m.outb(0x3CE, 0x45);
      m.outb(0x3CF, uint8_t(b * 16));
      return;
    case 22:
      // 87h in A7h is the key for the bank register C5h; without it the bank write is ignored.
      // Clearing A7h afterwards leaves the chosen bank in place.
      write_indexed(m, 0x3C4, 0xA7, 0x87);
      write_indexed(m, 0x3C4, 0xC5, b);
      write_indexed(m, 0x3C4, 0xA7, 0x00);
      return;
    default: return;
  }
}

}  // namespace pc_video_test
