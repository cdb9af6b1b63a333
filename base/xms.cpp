// SPDX-License-Identifier: MIT
#include "base/xms.h"

#include "base/program.h"
#include "base/program_memory.h"

namespace frame {

namespace {

bool have_driver(const Program& p) {
  return !(p.frame.xms_entry == pc::FarPtr{});
}

// Without a driver there is no entry to call: the call does nothing and
// reports failure, as a refused request would.
pc::Regs call_driver(Program& p, pc::Regs r) {
  if (!have_driver(p)) {
    r.ax = 0;
    return r;
  }
  p.m.far_call(p.frame.xms_entry, r);
  return r;
}

}  // namespace

uint16_t xms_init(Program& p) {
  pc::Regs r;
  r.ax = 0x4300;  // installation check
  p.m.intr(0x2F, r);
  if (r.al() != 0x80) return kNoXmsDriver;
  r = {};
  r.ax = 0x4310;  // the driver's entry in ES:BX
  p.m.intr(0x2F, r);
  p.frame.xms_entry = {r.es, r.bx};
  pc::Regs v;
  v.ax = 0x0000;  // get version
  return call_driver(p, v).ax;
}

uint16_t xms_alloc(Program& p, uint16_t kb) {
  pc::Regs r;
  r.ax = 0x0900;
  r.dx = kb;
  r = call_driver(p, r);
  return r.ax == 0 ? kNoXmsHandle : r.dx;
}

void xms_move(Program& p, const XmsMove& move) {
  const pc::FarPtr at{memory::kDataSeg, memory::kXmsMoveOff};
  pc::Memory& mem = p.m.mem;
  mem.w32(at, move.length);
  mem.w16({at.seg, uint16_t(at.off + 4)}, move.source_handle);
  mem.w32({at.seg, uint16_t(at.off + 6)}, move.source_offset);
  mem.w16({at.seg, uint16_t(at.off + 10)}, move.dest_handle);
  mem.w32({at.seg, uint16_t(at.off + 12)}, move.dest_offset);
  pc::Regs r;
  r.ax = 0x0B00;
  r.ds = at.seg;
  r.si = at.off;
  call_driver(p, r);
}

void xms_free(Program& p, uint16_t handle) {
  pc::Regs r;
  r.ax = 0x0A00;
  r.dx = handle;
  call_driver(p, r);
}

}  // namespace frame
