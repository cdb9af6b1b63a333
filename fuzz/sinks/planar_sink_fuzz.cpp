// SPDX-License-Identifier: MIT
// Any bytes as the backdrop's four planes, cut into any calls, in mode 12h:
// each plane gets at most its 38,400 bytes and the rest is dropped.
#include "archive/video_sinks.h"
#include "fuzz/common/program_rig.h"
#include "pc/regs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const data::IssueData issue;
  fuzz::ProgramRig rig(1, issue);
  pc::Regs r;
  r.ax = 0x0012;
  rig.m->intr(0x10, r);
  rig.m->outb(0x3C4, 0x02);
  rig.m->outb(0x3C5, 0x01);
  rig.p->display.planar = {};
  const fuzz::CallSizes calls = fuzz::take_call_sizes(data, size);
  fuzz::feed_in_calls(*rig.p, archive::write_planar_sink, calls, data, size);
  const display::PlanarSinkState& s = rig.p->display.planar;
  if (s.plane_offset > archive::kPlaneBytes || s.plane_mask == 0 || s.plane_mask > 8)
    __builtin_trap();
  return 0;
}
