// SPDX-License-Identifier: MIT
#include "pc/keyboard/keyboard_bios.h"

#include "pc/layout.h"

namespace pc {

namespace {

using layout::kBdaSeg;
// Offsets in the BIOS data area (IBM PC/AT technical reference).
constexpr uint16_t kHeadOff = 0x001A;
constexpr uint16_t kTailOff = 0x001C;
constexpr uint16_t kBufferFirst = 0x001E;
constexpr uint16_t kBufferEnd = 0x003E;  // one past the last slot: 16 words
constexpr uint16_t kStartOff = 0x0080;   // buffer start pointer (AT and later)
constexpr uint16_t kEndOff = 0x0082;     // buffer end pointer

}  // namespace

KeyboardBios::KeyboardBios(Machine& m) : m_(m) {
  m_.mem.w16({kBdaSeg, kStartOff}, kBufferFirst);
  m_.mem.w16({kBdaSeg, kEndOff}, kBufferEnd);
  m_.mem.w16({kBdaSeg, kHeadOff}, kBufferFirst);
  m_.mem.w16({kBdaSeg, kTailOff}, kBufferFirst);
  m_.set_interrupt(
      0x16, layout::kBiosSeg, [this](Regs& r) { service(r); }, "keyboard bios");
}

// The pointers as the data area holds them; a program that scribbled over
// them gets the standard buffer back rather than a ring outside the data area.
KeyboardBios::Ring KeyboardBios::ring() const {
  Ring g{m_.mem.r16({kBdaSeg, kStartOff}), m_.mem.r16({kBdaSeg, kEndOff}),
         m_.mem.r16({kBdaSeg, kHeadOff}), m_.mem.r16({kBdaSeg, kTailOff})};
  auto inside = [&](uint16_t p) { return p >= g.start && p < g.end && (p - g.start) % 2 == 0; };
  if (g.start >= g.end || g.end > 0x0100 || (g.end - g.start) % 2 != 0 || g.end - g.start < 4 ||
      !inside(g.head) || !inside(g.tail))
    g = {kBufferFirst, kBufferEnd, kBufferFirst, kBufferFirst};
  return g;
}

bool KeyboardBios::push_key(uint8_t scan, uint8_t ch) {
  Ring g = ring();
  uint16_t next = uint16_t(g.tail + 2);
  if (next >= g.end) next = g.start;
  if (next == g.head) return false;  // full: 15 keys wait
  m_.mem.w16({kBdaSeg, g.tail}, uint16_t((scan << 8) | ch));
  m_.mem.w16({kBdaSeg, kTailOff}, next);
  m_.mem.w16({kBdaSeg, kHeadOff}, g.head);  // keeps a repaired ring consistent
  return true;
}

std::optional<uint16_t> KeyboardBios::peek() const {
  Ring g = ring();
  if (g.head == g.tail) return std::nullopt;
  return m_.mem.r16({kBdaSeg, g.head});
}

std::optional<uint16_t> KeyboardBios::pop() {
  Ring g = ring();
  if (g.head == g.tail) return std::nullopt;
  uint16_t key = m_.mem.r16({kBdaSeg, g.head});
  uint16_t next = uint16_t(g.head + 2);
  if (next >= g.end) next = g.start;
  m_.mem.w16({kBdaSeg, kHeadOff}, next);
  m_.mem.w16({kBdaSeg, kTailOff}, g.tail);
  return key;
}

uint16_t KeyboardBios::wait_key() {
  for (;;) {
    if (auto key = pop()) return *key;
    m_.idle();
  }
}

void KeyboardBios::flush() {
  Ring g = ring();
  m_.mem.w16({kBdaSeg, kHeadOff}, g.tail);
  m_.mem.w16({kBdaSeg, kTailOff}, g.tail);
}

int KeyboardBios::count() const {
  Ring g = ring();
  int slots = (g.end - g.start) / 2;
  return ((g.tail - g.head) / 2 + slots) % slots;
}

void KeyboardBios::service(Regs& r) {
  switch (r.ah()) {
    case 0x00: {  // wait for a key and read it
      r.ax = wait_key();
      if (m_.trace.on()) m_.trace.printf("int 16 ah=00 -> %04x", r.ax);
      break;
    }
    case 0x01: {  // is a key waiting? ZF set when not; AX = the key, left in the buffer
      auto key = peek();
      r.zf = !key;
      if (key) r.ax = *key;
      if (m_.trace.on()) {
        if (key)
          m_.trace.printf("int 16 ah=01 -> %04x", r.ax);
        else
          m_.trace.line("int 16 ah=01 -> empty");
      }
      if (!key) m_.poll_cost();
      break;
    }
    default:
      if (m_.trace.on()) m_.trace.printf("int 16 ax=%04x -> unsupported", r.ax);
      break;
  }
}

}  // namespace pc
