// SPDX-License-Identifier: MIT
#include "pc/pic.h"

namespace pc {

void Pic::attach(IoBus& bus) {
  bus.claim(0x20, 2, this);
  bus.claim(0xA0, 2, this);
  bus.route_out8(0x20, this, on_master_command, this);
  bus.route_out8(0xA0, this, on_slave_command, this);
}

void Pic::on_master_command(void* pic, uint8_t value) {
  Pic& p = *static_cast<Pic*>(pic);
  p.command(p.master_, value);
}

void Pic::on_slave_command(void* pic, uint8_t value) {
  Pic& p = *static_cast<Pic*>(pic);
  p.command(p.slave_, value);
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
  if ((v & 0xE0) == 0x20) {         // non-specific: clear the highest priority bit in service
    c.isr &= uint8_t(c.isr - 1);    // the lowest bit set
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
