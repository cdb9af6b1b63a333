// SPDX-License-Identifier: MIT
// The two 8259 interrupt controllers: masks at 21h/A1h, end of interrupt at
// 20h/A0h, the slave cascaded on line 2 of the master. Vector bases 08h and 70h.
#pragma once
#include <cstdint>

#include "pc/io_bus.h"

namespace pc {

class Pic : public PortHandler {
 public:
  void attach(IoBus& bus);

  // A device raises an interrupt line (edge): the request waits until delivered.
  // A card on IRQ 2 raises IRQ 9, as on an AT.
  void raise(int irq) {
    if (irq < 0 || irq > 15) return;
    // The bus's IRQ 2 line is wired to the second controller's input 1 on an
    // AT: the first controller's input 2 carries only the cascade.
    if (irq == 2) irq = 9;
    if (irq < 8)
      master_.irr |= uint8_t(1 << irq);
    else
      slave_.irr |= uint8_t(1 << (irq - 8));
  }
  // The vector of the request to deliver now, or -1; marks it in service.
  int acknowledge() {
    const int s = best(slave_, 0);
    const int m = best(master_, s >= 0 ? 0x04 : 0);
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
  bool has_request() const {
    if (!raised()) return false;
    int s = best(slave_, 0);
    return best(master_, s >= 0 ? 0x04 : 0) >= 0;
  }
  // Some line is up, masked or not: asked at every safe point, and most of the time no line
  // is up at all.
  bool raised() const { return (master_.irr | slave_.irr) != 0; }

  uint8_t mask(int chip) const { return chip ? slave_.imr : master_.imr; }
  uint8_t in_service(int chip) const { return chip ? slave_.isr : master_.isr; }
  uint8_t requests(int chip) const { return chip ? slave_.irr : master_.irr; }

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

 private:
  struct Chip {
    uint8_t irr = 0, isr = 0, imr = 0;
    uint8_t base = 0;
    int init_step = 0;  // ICW sequence position, 0 when idle
    bool icw4 = false;
    bool read_isr = false;
  };
  // Highest-priority unmasked request not blocked by a service in progress, or -1:
  // line 0 first; a line in service blocks itself and every line after it.
  static int best(const Chip& c, uint8_t extra_requests) {
    const unsigned req = unsigned((c.irr | extra_requests) & ~c.imr) & 0xFF;
    if (req == 0) return -1;
    const int line = __builtin_ctz(req);
    return c.isr & ((2u << line) - 1) ? -1 : line;
  }
  void command(Chip& c, uint8_t value);
  // The end of interrupt every interrupt routine writes: routed by the bus straight here.
  static void on_master_command(void* pic, uint8_t value);
  static void on_slave_command(void* pic, uint8_t value);
  void data(Chip& c, uint8_t value);

  Chip master_{0, 0, 0xB8, 0x08};
  Chip slave_{0, 0, 0x8D, 0x70};
};

}  // namespace pc
