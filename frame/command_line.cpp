// SPDX-License-Identifier: MIT
#include "frame/command_line.h"

#include "archive/export.h"
#include "base/dos_calls.h"

namespace frame {

namespace {
constexpr uint16_t kTailLengthOff = 0x80;  // PSP: length byte of the command tail
constexpr uint16_t kTailOff = 0x81;        // PSP: its characters
}  // namespace

bool module_switch_given(const Program& p) {
  const pc::Memory& mem = p.m.mem;
  // The first character is not looked at: the blank DOS puts after the name,
  // or the slash of "MP#64.EXE/M". Upper case only.
  return mem.r8({p.frame.psp_seg, kTailLengthOff}) == 2 &&
         mem.r8({p.frame.psp_seg, kTailOff + 1}) == 'M';
}

void check_command_line(Program& p) {
  if (!module_switch_given(p)) return;
  archive::export_modules(p);
  dos::exit(p.m, 0);
}

}  // namespace frame
