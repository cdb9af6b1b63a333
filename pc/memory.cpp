// SPDX-License-Identifier: MIT
#include "pc/memory.h"

#include <cstring>
#include <stdexcept>

namespace pc {

// Serves the megabyte from one byte array, with a table that names the device behind each 4 KB
// page; a null entry means plain RAM. Wider accesses are built from single bytes, low byte at the
// lower address, so each byte finds its own page. Linear addresses wrap at the megabyte, far
// pointers at the end of their segment, and the linear block copies work in runs that stay with
// one handler.
Memory::Memory() : ram_(kSize, 0) {}

void Memory::map(uint32_t first, uint32_t size, MemoryHandler* handler) {
  if (first % kPage || size % kPage || first + size > kSize)
    throw std::invalid_argument("memory map outside the megabyte or not page aligned");
  // A later mapping replaces an earlier one page by page, and a null handler gives the pages back
  // to RAM. The table does not own the handler, which must outlive its mapping.
  for (uint32_t a = first; a < first + size; a += kPage) pages_[a / kPage] = handler;
}

uint8_t Memory::read8(uint32_t linear) const {
  linear &= 0xFFFFF;
  if (MemoryHandler* h = handler_for(linear)) return h->read8(linear);
  return ram_[linear];
}

void Memory::write8(uint32_t linear, uint8_t value) {
  linear &= 0xFFFFF;
  if (MemoryHandler* h = handler_for(linear)) return h->write8(linear, value);
  ram_[linear] = value;
}

uint16_t Memory::read16(uint32_t linear) const {
  // The two bytes may lie in different pages, or at FFFFFh and 0.
  return uint16_t(read8(linear) | (read8(linear + 1) << 8));
}
void Memory::write16(uint32_t linear, uint16_t value) {
  write8(linear, uint8_t(value));
  write8(linear + 1, uint8_t(value >> 8));
}
uint32_t Memory::read32(uint32_t linear) const {
  return read16(linear) | (uint32_t(read16(linear + 2)) << 16);
}
void Memory::write32(uint32_t linear, uint32_t value) {
  write16(linear, uint16_t(value));
  write16(linear + 2, uint16_t(value >> 16));
}

// Word accesses through a far pointer wrap inside the segment.
uint16_t Memory::r16(FarPtr p) const {
  // At offset FFFFh the cast takes the high byte from offset 0 of the same segment.
  return uint16_t(r8(p) | (r8({p.seg, uint16_t(p.off + 1)}) << 8));
}
void Memory::w16(FarPtr p, uint16_t v) {
  w8(p, uint8_t(v));
  w8({p.seg, uint16_t(p.off + 1)}, uint8_t(v >> 8));
}
uint32_t Memory::r32(FarPtr p) const {
  return r16(p) | (uint32_t(r16({p.seg, uint16_t(p.off + 2)})) << 16);
}
void Memory::w32(FarPtr p, uint32_t v) {
  w16(p, uint16_t(v));
  w16({p.seg, uint16_t(p.off + 2)}, uint16_t(v >> 16));
}

namespace {
// The longest run from `linear` that stays in one handler's pages (or plain RAM).
size_t run_length(const std::array<MemoryHandler*, Memory::kSize / Memory::kPage>& pages,
                  uint32_t linear, size_t n) {
  MemoryHandler* h = pages[linear / Memory::kPage];
  // Starts with the rest of the first page, then adds whole pages while the handler stays the
  // same. With a device mapped at A0000h, 40h bytes from 9FFF0h give a run of 10h; the caller's
  // next round gets the other 30h.
  size_t run = Memory::kPage - linear % Memory::kPage;
  for (uint32_t a = (linear / Memory::kPage + 1) * Memory::kPage;
       run < n && a < Memory::kSize && pages[a / Memory::kPage] == h; a += Memory::kPage)
    run += Memory::kPage;
  if (linear + run > Memory::kSize) run = Memory::kSize - linear;
  return run < n ? run : n;
}
}  // namespace

void Memory::read_linear(uint32_t linear, uint8_t* dst, size_t n) const {
  while (n > 0) {
    // Masked each round, since a run ending at FFFFFh leaves 100000h here and the copy goes on at
    // 0.
    linear &= 0xFFFFF;
    size_t run = run_length(pages_, linear, n);
    MemoryHandler* h = handler_for(linear);
    if (!h) {
      std::memcpy(dst, &ram_[linear], run);
    } else if (!h->read_block(linear, dst, run)) {
      for (size_t i = 0; i < run; ++i) dst[i] = h->read8(uint32_t(linear + i));
    }
    linear += uint32_t(run);
    dst += run;
    n -= run;
  }
}

void Memory::write_linear(uint32_t linear, const uint8_t* src, size_t n) {
  while (n > 0) {
    linear &= 0xFFFFF;
    size_t run = run_length(pages_, linear, n);
    MemoryHandler* h = handler_for(linear);
    if (!h) {
      std::memcpy(&ram_[linear], src, run);
    } else if (!h->write_block(linear, src, run)) {
      for (size_t i = 0; i < run; ++i) h->write8(uint32_t(linear + i), src[i]);
    }
    linear += uint32_t(run);
    src += run;
    n -= run;
  }
}

void Memory::read(FarPtr src, void* dst, size_t n) const {
  auto* out = static_cast<uint8_t*>(dst);
  for (size_t i = 0; i < n; ++i) out[i] = r8({src.seg, uint16_t(src.off + i)});
}

void Memory::write(FarPtr dst, const void* src, size_t n) {
  const auto* in = static_cast<const uint8_t*>(src);
  // Fast path: plain RAM without a segment wrap.
  uint32_t lin = dst.linear();
  // The ends are tested first as a quick way out; for n = 0 the last byte is taken as lin itself,
  // not lin - 1.
  if (dst.off + n <= 0x10000 && lin + n <= kSize && is_plain(lin) &&
      is_plain(lin + (n ? n - 1 : 0))) {
    bool plain = true;
    // Plain ends are not enough: 2000h bytes from 9F800h touch pages 9Fh, A0h and A1h, and the
    // middle one may be mapped.
    for (uint32_t a = lin & ~(kPage - 1); a < lin + n; a += kPage) plain = plain && is_plain(a);
    if (plain) {
      if (n) std::memcpy(&ram_[lin], in, n);
      return;
    }
  }
  // Looks up the handler for each byte, so segment wraps and mapped pages both come out right.
  for (size_t i = 0; i < n; ++i) w8({dst.seg, uint16_t(dst.off + i)}, in[i]);
}

void Memory::fill(FarPtr dst, uint8_t value, size_t n) {
  for (size_t i = 0; i < n; ++i) w8({dst.seg, uint16_t(dst.off + i)}, value);
}

}  // namespace pc
