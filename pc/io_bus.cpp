// SPDX-License-Identifier: MIT
#include "pc/io_bus.h"

namespace pc {

IoBus::IoBus() : ports_(0x10000, nullptr) {}

void IoBus::claim(uint16_t first, uint16_t count, PortHandler* handler) {
  for (uint32_t p = first; p < uint32_t(first) + count && p < 0x10000; ++p) ports_[p] = handler;
}

void IoBus::release(uint16_t first, uint16_t count, PortHandler* handler) {
  for (uint32_t p = first; p < uint32_t(first) + count && p < 0x10000; ++p)
    if (ports_[p] == handler) ports_[p] = nullptr;
}

uint16_t IoBus::split_in16(uint16_t port) {
  uint8_t lo = in8(port);
  uint8_t hi = in8(uint16_t(port + 1));
  return uint16_t(lo | (hi << 8));
}

void IoBus::split_out16(uint16_t port, uint16_t value) {
  out8(port, uint8_t(value));
  out8(uint16_t(port + 1), uint8_t(value >> 8));
}

}  // namespace pc
