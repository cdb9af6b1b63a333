// SPDX-License-Identifier: MIT
#include "pc/io_bus.h"

#include <new>

namespace pc {

namespace {
// Keeps one slot per I/O port: a handler claims a range, then may route a port's byte or word
// writes to direct functions, and word accesses can be split into two byte accesses.
constexpr uint32_t kPorts = 0x10000;
}

IoBus::IoBus() : slots_(static_cast<Slot*>(std::calloc(kPorts, sizeof(Slot)))) {
  if (!slots_) throw std::bad_alloc();
}

// Overwriting the slot also drops earlier routes, so routes are set after claiming. The 32-bit
// counter stops at the last port instead of wrapping: FFF0h with count 20h claims FFF0h to FFFFh.
void IoBus::claim(uint16_t first, uint16_t count, PortHandler* handler) {
  for (uint32_t p = first; p < uint32_t(first) + count && p < kPorts; ++p)
    slots_.get()[p] = Slot{handler, nullptr, nullptr, nullptr, nullptr};
}

void IoBus::release(uint16_t first, uint16_t count, PortHandler* handler) {
  // Ports another handler has claimed since keep their new owner.
  for (uint32_t p = first; p < uint32_t(first) + count && p < kPorts; ++p)
    if (slots_.get()[p].owner == handler) slots_.get()[p] = Slot{};
}

void IoBus::route_out8(uint16_t port, PortHandler* handler, Out8Fn fn, void* device) {
  Slot& s = slots_.get()[port];
  // An unclaimed port's owner is null too, so a null handler needs its own test.
  if (s.owner != handler || !handler) return;
  s.out8 = fn;
  s.out8_device = fn ? device : nullptr;
}

void IoBus::route_out16(uint16_t port, PortHandler* handler, Out16Fn fn, void* device) {
  Slot& s = slots_.get()[port];
  if (s.owner != handler || !handler) return;
  s.out16 = fn;
  s.out16_device = fn ? device : nullptr;
}

uint16_t IoBus::split_in16(uint16_t port) {
  // Low byte first, as reads may have side effects; port FFFFh pairs with port 0.
  uint8_t lo = in8(port);
  uint8_t hi = in8(uint16_t(port + 1));
  return uint16_t(lo | (hi << 8));
}

void IoBus::split_out16(uint16_t port, uint16_t value) {
  out8(port, uint8_t(value));
  out8(uint16_t(port + 1), uint8_t(value >> 8));
}

}  // namespace pc
