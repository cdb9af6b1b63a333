// SPDX-License-Identifier: MIT
#include "pc/xms/xms_driver.h"

#include <cstdio>
#include <cstring>

#include "pc/layout.h"

namespace pc {

namespace {

constexpr uint32_t kMegabyte = 0x100000;

uint32_t le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}

// The endpoint as the trace shows it: handle 0 with its far pointer, or a
// handle with its 32-bit offset.
void format_side(char* out, size_t n, uint16_t handle, uint32_t offset) {
  if (handle == 0)
    std::snprintf(out, n, "0000:%04x:%04x", unsigned(offset >> 16), unsigned(offset & 0xFFFF));
  else
    std::snprintf(out, n, "%04x:%08x", unsigned(handle), unsigned(offset));
}

}  // namespace

XmsDriver::XmsDriver(Machine& m) : m_(m), blocks_(kHandles) {
  entry_ = m_.add_routine(
      layout::kDriverSeg, [this](Regs& r) { control(r); }, "xms driver");
  chained_ = m_.vector(0x2F);
  m_.set_interrupt(
      0x2F, layout::kDriverSeg, [this](Regs& r) { multiplex(r); }, "xms multiplex");
}

uint32_t XmsDriver::free_kb() const {
  uint32_t pool = m_.config().xms ? m_.config().xms_kb : 0;
  return pool > used_kb_ ? pool - used_kb_ : 0;
}

std::vector<uint8_t>* XmsDriver::block(uint16_t handle) {
  if (handle == 0 || handle > blocks_.size() || !blocks_[handle - 1].used) return nullptr;
  return &blocks_[handle - 1].bytes;
}

// INT 2Fh: the XMS functions of the multiplex interrupt; the rest goes on to
// whoever held the vector before.
void XmsDriver::multiplex(Regs& r) {
  if (m_.config().xms && r.ax == 0x4300) {  // installation check
    r.set_al(0x80);
    if (m_.trace.on()) m_.trace.line("int 2f ax=4300 -> 80");
    return;
  }
  if (m_.config().xms && r.ax == 0x4310) {  // the driver's entry in ES:BX
    r.es = entry_.seg;
    r.bx = entry_.off;
    if (m_.trace.on()) m_.trace.printf("int 2f ax=4310 -> %04x:%04x", r.es, r.bx);
    return;
  }
  if (m_.trace.on() && r.ah() == 0x43) m_.trace.printf("int 2f ax=%04x -> %02x", r.ax, r.al());
  m_.call(chained_, r);
}

void XmsDriver::control(Regs& r) {
  const uint8_t fn = r.ah();
  switch (fn) {
    case 0x00:  // version: XMS 3.00, no high memory area
      r.ax = 0x0300;
      r.bx = 0x0300;
      r.dx = 0;
      if (m_.trace.on()) m_.trace.line("xms 00 -> 0300");
      return;
    case 0x09: allocate(r); return;    // allocate extended memory block
    case 0x0A: free_block(r); return;  // free extended memory block
    case 0x0B: move(r); return;        // move extended memory block
    default:
      r.ax = 0;
      r.set_bl(xms_error::kNotImplemented);
      if (m_.trace.on()) m_.trace.printf("xms %02x -> error 80", fn);
      return;
  }
}

void XmsDriver::allocate(Regs& r) {
  const uint16_t kb = r.dx;
  uint8_t err = 0;
  size_t slot = blocks_.size();
  for (size_t i = 0; i < blocks_.size(); ++i)
    if (!blocks_[i].used) {
      slot = i;
      break;
    }
  if (kb > free_kb())
    err = xms_error::kOutOfMemory;
  else if (slot == blocks_.size())
    err = xms_error::kOutOfHandles;
  if (err) {
    r.ax = 0;
    r.set_bl(err);
    if (m_.trace.on()) m_.trace.printf("xms 09 dx=%04x -> error %02x", kb, err);
    return;
  }
  blocks_[slot].used = true;
  blocks_[slot].bytes.assign(size_t(kb) * 1024, 0);
  used_kb_ += kb;
  r.ax = 1;
  r.dx = uint16_t(slot + 1);
  if (m_.trace.on()) m_.trace.printf("xms 09 dx=%04x -> %04x", kb, r.dx);
}

void XmsDriver::free_block(Regs& r) {
  const uint16_t handle = r.dx;
  std::vector<uint8_t>* b = block(handle);
  if (!b) {
    r.ax = 0;
    r.set_bl(xms_error::kBadHandle);
    if (m_.trace.on()) m_.trace.printf("xms 0a dx=%04x -> error a2", handle);
    return;
  }
  used_kb_ -= uint32_t(b->size() / 1024);
  blocks_[handle - 1].used = false;
  std::vector<uint8_t>().swap(*b);
  r.ax = 1;
  if (m_.trace.on()) m_.trace.printf("xms 0a dx=%04x -> 0001", handle);
}

// Checks one side of a move. Offsets and lengths are compared in 64 bits, so
// no sum wraps past a block's end.
uint8_t XmsDriver::check_side(uint16_t handle, uint32_t offset, uint32_t length, bool source,
                              Side& side) {
  const uint8_t bad_handle = source ? xms_error::kBadSourceHandle : xms_error::kBadDestHandle;
  const uint8_t bad_offset = source ? xms_error::kBadSourceOffset : xms_error::kBadDestOffset;
  uint64_t start = 0, size = 0;
  if (handle == 0) {
    // A real-mode far pointer: the linear address, not wrapped at 1 MB.
    start = (uint64_t(offset >> 16) << 4) + (offset & 0xFFFF);
    size = kMegabyte;
  } else {
    side.block = block(handle);
    if (!side.block) return bad_handle;
    start = offset;
    size = side.block->size();
  }
  if (start > size || (start == size && length > 0)) return bad_offset;
  if (start + length > size) return xms_error::kBadLength;
  side.offset = uint32_t(start);
  return 0;
}

void XmsDriver::copy(const XmsMove& mv, const Side& src, const Side& dst) {
  if (mv.length == 0) return;
  // Between a block and conventional memory nothing can overlap: copy at once.
  if (src.block && !dst.block)
    return m_.mem.write_linear(dst.offset, src.block->data() + src.offset, mv.length);
  if (!src.block && dst.block)
    return m_.mem.read_linear(src.offset, dst.block->data() + dst.offset, mv.length);
  // Otherwise through a buffer, so an overlapping move reads its source before writing.
  std::vector<uint8_t> buf(mv.length);
  if (src.block) {
    std::memcpy(buf.data(), src.block->data() + src.offset, mv.length);
  } else {
    m_.mem.read_linear(src.offset, buf.data(), mv.length);
  }
  if (dst.block) {
    std::memcpy(dst.block->data() + dst.offset, buf.data(), mv.length);
  } else {
    // Conventional memory through the bus, so A000h goes through the current bank.
    m_.mem.write_linear(dst.offset, buf.data(), mv.length);
  }
}

void XmsDriver::move(Regs& r) {
  uint8_t raw[16];
  m_.mem.read({r.ds, r.si}, raw, sizeof raw);
  XmsMove mv{le32(raw), le16(raw + 4), le32(raw + 6), le16(raw + 10), le32(raw + 12)};

  Side src, dst;
  uint8_t err = 0;
  if (mv.length % 2 != 0) err = xms_error::kBadLength;
  if (!err) err = check_side(mv.source_handle, mv.source_offset, mv.length, true, src);
  if (!err) err = check_side(mv.dest_handle, mv.dest_offset, mv.length, false, dst);
  if (!err) copy(mv, src, dst);

  r.ax = err ? 0 : 1;
  if (err) r.set_bl(err);
  if (m_.trace.on()) {
    char s[32], d[32], result[16];
    format_side(s, sizeof s, mv.source_handle, mv.source_offset);
    format_side(d, sizeof d, mv.dest_handle, mv.dest_offset);
    if (err)
      std::snprintf(result, sizeof result, "error %02x", err);
    else
      std::snprintf(result, sizeof result, "0001");
    m_.trace.printf("xms 0b len=%08x %s -> %s -> %s", unsigned(mv.length), s, d, result);
  }
}

}  // namespace pc
