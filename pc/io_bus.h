// SPDX-License-Identifier: MIT
// The I/O port space: each port belongs to at most one device.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>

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
  // A device's own routine for writes to one of its ports.
  using Out8Fn = void (*)(void* device, uint8_t value);
  // The same for 16-bit writes; false lets the bus split the access.
  using Out16Fn = bool (*)(void* device, uint16_t value);

  IoBus();
  void claim(uint16_t first, uint16_t count, PortHandler* handler);
  void release(uint16_t first, uint16_t count, PortHandler* handler);
  PortHandler* owner(uint16_t port) const { return slots_.get()[port].owner; }

  // Writes to a port the handler owns go straight to fn (or fn16) with `device`, instead of
  // through the handler's out8 (out16). Releasing the port undoes it. A sound card's driver
  // writes its registers tens of thousands of times a second of music: each such write is
  // then one call.
  void route_out8(uint16_t port, PortHandler* handler, Out8Fn fn, void* device);
  void route_out16(uint16_t port, PortHandler* handler, Out16Fn fn, void* device);

  // Unclaimed ports read FFh and swallow writes, as on an ISA bus.
  uint8_t in8(uint16_t port) {
    PortHandler* h = slots_.get()[port].owner;
    return h ? h->in8(port) : 0xFF;
  }
  void out8(uint16_t port, uint8_t value) {
    const Slot& s = slots_.get()[port];
    if (s.out8_device) {
      s.out8(s.out8_device, value);
    } else if (s.owner) {
      s.owner->out8(port, value);
    }
  }
  uint16_t in16(uint16_t port) {
    uint16_t v = 0;
    if (PortHandler* h = slots_.get()[port].owner; h && h->in16(port, v)) return v;
    return split_in16(port);
  }
  void out16(uint16_t port, uint16_t value) {
    const Slot& s = slots_.get()[port];
    if (s.out16_device ? s.out16(s.out16_device, value) : s.owner && s.owner->out16(port, value))
      return;
    split_out16(port, value);
  }

 private:
  // All zero for an unclaimed port. Plain data, so that the table can come zeroed from the
  // allocator: only the pages of ports in use are ever touched.
  struct Slot {
    PortHandler* owner;
    Out8Fn out8;
    void* out8_device;  // non-null when out8 is routed
    Out16Fn out16;
    void* out16_device;
  };
  struct Free {
    void operator()(Slot* p) const { std::free(p); }
  };

  uint16_t split_in16(uint16_t port);
  void split_out16(uint16_t port, uint16_t value);

  std::unique_ptr<Slot, Free> slots_;
};

}  // namespace pc
