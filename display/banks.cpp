// SPDX-License-Identifier: MIT
// Each adapter's bank method, port access by port access. "write i, v at P" is
// one 16-bit write of v x 256 + i to P; "read i at P" writes i to P and reads P + 1.
#include "display/banks.h"

#include "base/program.h"
#include "display/frame_geometry.h"

namespace display {

namespace {

constexpr uint16_t kSeq = 0x3C4;   // sequencer index, data at 3C5h
constexpr uint16_t kGc = 0x3CE;    // graphics controller index, data at 3CFh
constexpr uint16_t kCrtc = 0x3D4;  // CRT controller index, data at 3D5h
constexpr uint16_t kMiscRead = 0x3CC;
constexpr uint16_t kMiscWrite = 0x3C2;

void write_indexed(pc::Machine& m, uint16_t port, uint8_t index, uint8_t value) {
  m.outw(port, uint16_t(value << 8 | index));
}

uint8_t read_indexed(pc::Machine& m, uint16_t port, uint8_t index) {
  m.outb(port, index);
  return m.inb(uint16_t(port + 1));
}

// GC 09h (Paradise, Cirrus) and GC 45h (old Compaq): 4 KB units.
void gc_4k(pc::Machine& m, uint8_t index, uint8_t b) {
  m.outb(kGc, index);
  m.outb(kGc + 1, uint8_t(b * 16));
}

void vesa_window_a(Program& p, uint8_t b) {
  pc::Regs r;
  r.ax = 0x4F05;
  r.bx = 0x0000;  // set the position of window A
  r.dx = uint16_t(b * p.display.vesa_window_factor);
  p.m.intr(0x10, r);
}

void trident(pc::Machine& m, uint8_t b) {
  uint8_t g = read_indexed(m, kGc, 0x06);
  write_indexed(m, kGc, 0x06, uint8_t(g | 0x04));
  read_indexed(m, kSeq, 0x0B);  // the read switches the chip to its new register set
  write_indexed(m, kSeq, 0x0E, uint8_t(b ^ 0x02));
}

void tseng(pc::Machine& m, uint8_t b) {
  m.outb(0x3BF, 0x03);  // the key that unlocks the extended registers
  m.outb(0x3D8, 0xA0);
  m.outb(0x3CD, uint8_t((b & 0x0F) * 0x11));  // write bank low nibble, read bank high
}

void video7(pc::Machine& m, uint8_t b) {
  b &= 0x0F;
  write_indexed(m, kSeq, 0x06, 0xEA);  // unlock the extensions
  write_indexed(m, kSeq, 0xF9, uint8_t(b & 0x01));
  uint8_t s = read_indexed(m, kSeq, 0xF6);
  write_indexed(m, kSeq, 0xF6, uint8_t((s & 0xF0) | (b & 0x0C) | ((b & 0x0C) >> 2)));
  uint8_t misc = m.inb(kMiscRead);
  m.outb(kMiscWrite, uint8_t((misc & 0xDF) | ((b & 0x02) << 4)));
}

void ati(pc::Machine& m, uint8_t b) {
  uint8_t e = read_indexed(m, 0x1CE, 0xB2);
  write_indexed(m, 0x1CE, 0xB2, uint8_t((e & 0xE1) | (b << 1)));
}

void ahead_a(pc::Machine& m, uint8_t b) {
  write_indexed(m, kGc, 0x0F, 0x20);  // enable the extended registers
  uint8_t misc = m.inb(kMiscRead);
  m.outb(kMiscWrite, uint8_t((misc & 0xDF) + ((b & 0x01) ? 0x20 : 0x00)));
  uint8_t r = read_indexed(m, kGc + 1, 0x00);  // index at 3CFh, data at 3D0h
  write_indexed(m, kGc + 1, 0x00, uint8_t((r & 0xF8) | (b >> 1)));
}

void ahead_b(pc::Machine& m, uint8_t b) {
  write_indexed(m, kGc, 0x0F, 0x20);
  write_indexed(m, kGc, 0x0D, uint8_t((b * 16) | b));
}

void everex(pc::Machine& m, uint8_t b) {
  uint8_t s = read_indexed(m, kSeq, 0x08);
  write_indexed(m, kSeq, 0x08, uint8_t((s & 0x7F) | ((b & 0x01) * 0x80)));
  uint8_t misc = m.inb(kMiscRead);
  m.outb(kMiscWrite, uint8_t((misc & 0xDF) + ((b & 0x02) ? 0x00 : 0x20)));
  // Two bits reach four banks, and the frame has five: bank 4 would land on
  // bank 0 and the last 70 rows over the top of the screen. The Everex boards
  // with 640 x 480 x 256 carry a Trident core, whose bank register SR 0Eh has
  // bank bit 2 in its bit 2; set that bit too.
  uint8_t t = read_indexed(m, kSeq, 0x0E);
  write_indexed(m, kSeq, 0x0E, uint8_t((t & 0xFB) | (b & 0x04)));
}

void chips(pc::Machine& m, uint8_t b) {
  m.outw(0x46E8, 0x001E);  // setup mode
  m.outw(0x0103, 0x0080);  // enable the extended registers
  m.outw(0x46E8, 0x000E);  // back to normal mode
  write_indexed(m, 0x3D6, 0x10, uint8_t(b * 4));
}

void s3(pc::Machine& m, uint8_t b) {
  m.outb(kCrtc, 0x38);  // unlock the S3 registers
  m.outb(kCrtc + 1, 0x48);
  m.outb(kCrtc, 0x31);
  uint8_t c = m.inb(kCrtc + 1);
  m.outb(kCrtc, 0x31);
  m.outb(kCrtc + 1, uint8_t(c | 0x09));  // enhanced memory mapping on
  m.outb(kCrtc, 0x35);
  m.outb(kCrtc + 1, b);
  m.outb(kCrtc, 0x38);  // lock again
  m.outb(kCrtc + 1, 0x00);
}

void mx_locked(pc::Machine& m, uint8_t b) {
  write_indexed(m, kSeq, 0xA7, 0x87);  // unlock
  write_indexed(m, kSeq, 0xC5, b);
  write_indexed(m, kSeq, 0xA7, 0x00);  // lock
}

}  // namespace

void set_bank(Program& p, uint8_t b) {
  pc::Machine& m = p.m;
  switch (p.display.adapter_code) {
    case 0:   // WD Paradise
    case 17:  // Cirrus Logic, AVGA
      gc_4k(m, 0x09, b);
      break;
    case 1: vesa_window_a(p, b); break;
    case 2: trident(m, b); break;
    case 3:  // ET4000 compatibles
    case 8:  // Diamond SpeedStar 24
    case 9:  // STB
      tseng(m, b);
      break;
    case 4: video7(m, b); break;
    case 5: ati(m, b); break;
    case 6: ahead_a(m, b); break;
    case 7: ahead_b(m, b); break;
    case 10:  // NCR: SR 18h in 16 KB units
      m.outb(kSeq, 0x18);
      m.outb(kSeq + 1, uint8_t(b * 4));
      break;
    case 11:  // ET3000: read and write bank in 3-bit fields
      m.outb(0x3CD, uint8_t(0x40 | ((b & 0x07) * 8) | (b & 0x07)));
      break;
    case 12: everex(m, b); break;
    case 13: m.outb(0x3DF, uint8_t((b & 0x0F) * 0x11)); break;  // Oak
    case 14: chips(m, b); break;
    case 15:  // Realtek
    case 20:  // Avance Logic AL-2101
      m.outb(0x3D7, b);
      break;
    case 16: s3(m, b); break;
    case 18:  // MX-68010
      m.outb(kSeq, 0xC5);
      m.outb(kSeq + 1, b);
      break;
    case 19: m.outb(0x3D6, b); break;   // Primus P-2000
    case 21: gc_4k(m, 0x45, b); break;  // old Compaq
    case 22: mx_locked(m, b); break;    // MX-86010 v2.0
    default: break;                     // no adapter: the window stays
  }
}

void next_bank(Program& p, uint8_t& bank) {
  bank = uint8_t(bank + 1);
  set_bank(p, bank);
}

void clear_frame(Program& p) {
  for (uint8_t bank = 0; bank < kFrameBanks; ++bank) {
    set_bank(p, bank);
    p.m.mem.fill({kWindowSeg, 0}, 0, 0x10000);
  }
}

}  // namespace display
