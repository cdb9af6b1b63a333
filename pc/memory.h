// SPDX-License-Identifier: MIT
// The real-mode megabyte: plain RAM plus regions that a device maps (video memory).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/regs.h"

namespace pc {

// A device that answers memory accesses in a range of the megabyte.
class MemoryHandler {
 public:
  virtual ~MemoryHandler() = default;
  virtual uint8_t read8(uint32_t linear) = 0;
  virtual void write8(uint32_t linear, uint8_t value) = 0;
  // Bulk transfers within one mapped range; a device that cannot do them at
  // once answers false and the bytes go one by one.
  virtual bool read_block(uint32_t /*linear*/, uint8_t* /*dst*/, size_t /*n*/) { return false; }
  virtual bool write_block(uint32_t /*linear*/, const uint8_t* /*src*/, size_t /*n*/) {
    return false;
  }
};

class Memory {
 public:
  static constexpr uint32_t kSize = 0x100000;
  static constexpr uint32_t kPage = 0x1000;  // mapping granularity: 4 KB

  Memory();

  // Hands [first, first + size) to a device; both must be multiples of kPage.
  void map(uint32_t first, uint32_t size, MemoryHandler* handler);

  uint8_t read8(uint32_t linear) const;
  void write8(uint32_t linear, uint8_t value);
  uint16_t read16(uint32_t linear) const;
  void write16(uint32_t linear, uint16_t value);
  uint32_t read32(uint32_t linear) const;
  void write32(uint32_t linear, uint32_t value);

  uint8_t r8(FarPtr p) const { return read8(p.linear()); }
  void w8(FarPtr p, uint8_t v) { write8(p.linear(), v); }
  uint16_t r16(FarPtr p) const;
  void w16(FarPtr p, uint16_t v);
  uint32_t r32(FarPtr p) const;
  void w32(FarPtr p, uint32_t v);

  // Linear block copies (no segment wrap; the megabyte wraps), as a bus
  // master or a driver's move does them.
  void read_linear(uint32_t linear, uint8_t* dst, size_t n) const;
  void write_linear(uint32_t linear, const uint8_t* src, size_t n);

  // Block copies within one segment: the offset wraps at 64 KB, as string
  // instructions do in real mode.
  void read(FarPtr src, void* dst, size_t n) const;
  void write(FarPtr dst, const void* src, size_t n);
  void fill(FarPtr dst, uint8_t value, size_t n);

  // Plain RAM, for devices that reach memory by physical address (DMA) and for
  // tests. Mapped regions are not backed by this array.
  uint8_t* ram() { return ram_.data(); }
  const uint8_t* ram() const { return ram_.data(); }
  bool is_plain(uint32_t linear) const { return handler_for(linear) == nullptr; }

 private:
  MemoryHandler* handler_for(uint32_t linear) const { return pages_[(linear & 0xFFFFF) / kPage]; }

  std::vector<uint8_t> ram_;
  std::array<MemoryHandler*, kSize / kPage> pages_{};
};

}  // namespace pc
