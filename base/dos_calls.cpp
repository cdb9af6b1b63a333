// SPDX-License-Identifier: MIT
#include "base/dos_calls.h"

#include <algorithm>
#include <string>

#include "base/program_memory.h"

namespace frame::dos {

using namespace frame::memory;

namespace {

// The wrappers load registers, issue INT 21h and, where they report failure, turn the carry flag
// into their own failure value. DOS reaches names, texts and file data by DS:DX, so these pass
// through fixed areas of kDataSeg, which later calls overwrite. A name is cut to 255 bytes so that
// its NUL still fits below kMessageOff.
void put_name(pc::Machine& m, std::string_view name) {
  std::string z(name.substr(0, 255));
  z.push_back('\0');
  m.mem.write({kDataSeg, kNameOff}, z.data(), z.size());
}

}  // namespace

uint16_t open(pc::Machine& m, std::string_view name, uint8_t mode) {
  put_name(m, name);
  pc::Regs r;
  r.ax = uint16_t(0x3D00 | mode);
  r.ds = kDataSeg;
  r.dx = kNameOff;
  m.intr(0x21, r);
  return r.cf ? kFailed : r.ax;
}

uint16_t create(pc::Machine& m, std::string_view name, uint16_t attribute) {
  put_name(m, name);
  pc::Regs r;
  r.ax = 0x3C00;
  r.cx = attribute;
  r.ds = kDataSeg;
  r.dx = kNameOff;
  m.intr(0x21, r);
  return r.cf ? kFailed : r.ax;
}

bool remove(pc::Machine& m, std::string_view name) {
  put_name(m, name);
  pc::Regs r;
  r.ax = 0x4100;
  r.ds = kDataSeg;
  r.dx = kNameOff;
  m.intr(0x21, r);
  return !r.cf;
}

void close(pc::Machine& m, uint16_t handle) {
  pc::Regs r;
  r.ax = 0x3E00;
  r.bx = handle;
  m.intr(0x21, r);
}

size_t read(pc::Machine& m, uint16_t handle, void* dst, size_t n) {
  // CX holds 16 bits: uncapped, a request for 65,536 bytes would ask for 0.
  n = std::min<size_t>(n, kIoBufferSize);
  pc::Regs r;
  r.ax = 0x3F00;
  r.bx = handle;
  r.cx = uint16_t(n);
  r.ds = kDataSeg;
  r.dx = kIoBufferOff;
  m.intr(0x21, r);
  if (r.cf) return 0;
  size_t got = std::min<size_t>(r.ax, n);
  m.mem.read({kDataSeg, kIoBufferOff}, dst, got);
  return got;
}

size_t write(pc::Machine& m, uint16_t handle, const void* src, size_t n) {
  // A larger request is written only in part, and the count returned shows it.
  n = std::min<size_t>(n, kIoBufferSize);
  m.mem.write({kDataSeg, kIoBufferOff}, src, n);
  pc::Regs r;
  r.ax = 0x4000;
  r.bx = handle;
  r.cx = uint16_t(n);
  r.ds = kDataSeg;
  r.dx = kIoBufferOff;
  m.intr(0x21, r);
  return r.cf ? 0 : r.ax;
}

int64_t seek(pc::Machine& m, uint16_t handle, uint8_t origin, int32_t distance) {
  pc::Regs r;
  r.ax = uint16_t(0x4200 | origin);
  r.bx = handle;
  // CX:DX carries the signed distance as high and low words: -2 gives FFFFh and FFFEh.
  r.cx = uint16_t(uint32_t(distance) >> 16);
  r.dx = uint16_t(distance);
  m.intr(0x21, r);
  if (r.cf) return -1;
  // Widened from unsigned, so a position of 2 GB or more stays positive and cannot be taken for
  // -1.
  return int64_t((uint32_t(r.dx) << 16) | r.ax);
}

void print(pc::Machine& m, std::string_view text) {
  // 3,583 characters and a "$" end exactly at kIoBufferOff. DOS stops at the first "$", so one
  // inside the text cuts the output there.
  std::string s(text.substr(0, 0x0E00 - 1));
  if (s.empty() || s.back() != '$') s.push_back('$');
  m.mem.write({kDataSeg, kMessageOff}, s.data(), s.size());
  pc::Regs r;
  r.ax = 0x0900;
  r.ds = kDataSeg;
  r.dx = kMessageOff;
  m.intr(0x21, r);
}

void put_char(pc::Machine& m, uint8_t c) {
  pc::Regs r;
  r.ax = 0x0200;
  r.dx = c;
  m.intr(0x21, r);
}

void flush_keyboard(pc::Machine& m) {
  pc::Regs r;
  // AL = 0 names no input function, so DOS returns after the flush without waiting for a key.
  r.ax = 0x0C00;
  m.intr(0x21, r);
}

void exit(pc::Machine& m, uint8_t code) {
  pc::Regs r;
  r.ax = uint16_t(0x4C00 | code);
  m.intr(0x21, r);
  m.end_process(code);  // reached only when no DOS answers
}

}  // namespace frame::dos
