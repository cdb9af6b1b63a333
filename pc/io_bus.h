// SPDX-License-Identifier: MIT
// The I/O port space: each port belongs to at most one device.
#pragma once
#include <cstdint>
#include <vector>

namespace pc {

class PortHandler {
 public:
  virtual ~PortHandler() = default;
  virtual uint8_t in8(uint16_t port) = 0;
  virtual void out8(uint16_t port, uint8_t value) = 0;
  // A device that decodes 16-bit accesses itself answers true; otherwise the
  // bus splits the access into the low byte at port and the high byte at port + 1.
  virtual bool in16(uint16_t /*port*/, uint16_t& /*value*/) { return false; }
  virtual bool out16(uint16_t /*port*/, uint16_t /*value*/) { return false; }
};

class IoBus {
 public:
  IoBus();
  void claim(uint16_t first, uint16_t count, PortHandler* handler);
  void release(uint16_t first, uint16_t count, PortHandler* handler);
  PortHandler* owner(uint16_t port) const { return ports_[port]; }

  // Unclaimed ports read FFh and swallow writes, as on an ISA bus.
  // Inline: the sound cards' drivers write their ports tens of thousands of
  // times a second of music.
  uint8_t in8(uint16_t port) {
    PortHandler* h = ports_[port];
    return h ? h->in8(port) : 0xFF;
  }
  void out8(uint16_t port, uint8_t value) {
    if (PortHandler* h = ports_[port]) h->out8(port, value);
  }
  uint16_t in16(uint16_t port) {
    uint16_t v = 0;
    if (PortHandler* h = ports_[port]; h && h->in16(port, v)) return v;
    return split_in16(port);
  }
  void out16(uint16_t port, uint16_t value) {
    if (PortHandler* h = ports_[port]; h && h->out16(port, value)) return;
    split_out16(port, value);
  }

 private:
  uint16_t split_in16(uint16_t port);
  void split_out16(uint16_t port, uint16_t value);

  std::vector<PortHandler*> ports_;
};

}  // namespace pc
