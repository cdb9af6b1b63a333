// SPDX-License-Identifier: MIT
#include "pc/pic.h"

namespace pc {

void Pic::attach(IoBus& bus) {
  bus.claim(0x20, 2, this);
  bus.claim(0xA0, 2, this);
}

void Pic::raise(int irq) {
  if (irq < 0 || irq > 15) return;
  // The bus's IRQ 2 line is wired to the second controller's input 1 on an
  // AT: the first controller's input 2 carries only the cascade.
  if (irq == 2) irq = 9;
  if (irq < 8)
    master_.irr |= uint8_t(1 << irq);
  else
    slave_.irr |= uint8_t(1 << (irq - 8));
}

int Pic::acknowledge() {
  int s = best(slave_, 0);
  int m = best(master_, s >= 0 ? 0x04 : 0);
  if (m < 0) return -1;
  master_.isr |= uint8_t(1 << m);
  if (m == 2 && s >= 0) {
    master_.irr &= uint8_t(~0x04);
    slave_.irr &= uint8_t(~(1 << s));
    slave_.isr |= uint8_t(1 << s);
    return slave_.base + s;
  }
  master_.irr &= uint8_t(~(1 << m));
  return master_.base + m;
}

void Pic::command(Chip& c, uint8_t v) {
  if (v & 0x10) {  // ICW1: start of initialisation
    c.init_step = 2;
    c.icw4 = v & 0x01;
    c.imr = 0;
    c.isr = 0;
    return;
  }
  if ((v & 0x18) == 0x08) {  // OCW3: register to read
    if (v & 0x02) c.read_isr = v & 0x01;
    return;
  }
  // OCW2: end of interrupt
  if ((v & 0xE0) == 0x20) {  // non-specific: clear the highest priority bit in service
    for (int i = 0; i < 8; ++i)
      if (c.isr & (1 << i)) {
        c.isr &= uint8_t(~(1 << i));
        break;
      }
  } else if ((v & 0xE0) == 0x60) {  // specific
    c.isr &= uint8_t(~(1 << (v & 7)));
  }
}

void Pic::data(Chip& c, uint8_t v) {
  switch (c.init_step) {
    case 2:
      c.base = uint8_t(v & 0xF8);
      c.init_step = 3;
      return;
    case 3: c.init_step = c.icw4 ? 4 : 0; return;  // cascade wiring: fixed here
    case 4: c.init_step = 0; return;
    default: c.imr = v; return;  // OCW1: interrupt mask
  }
}

uint8_t Pic::in8(uint16_t port) {
  Chip& c = port >= 0xA0 ? slave_ : master_;
  if (port & 1) return c.imr;
  return c.read_isr ? c.isr : c.irr;
}

void Pic::out8(uint16_t port, uint8_t value) {
  Chip& c = port >= 0xA0 ? slave_ : master_;
  if (port & 1)
    data(c, value);
  else
    command(c, value);
}

}  // namespace pc
