// SPDX-License-Identifier: MIT
#include "frame/config_file.h"

#include <cstring>

#include "base/dos_calls.h"
#include "base/program_memory.h"

namespace frame {

std::optional<ConfigRecord> read_config(Program& p) {
  uint16_t h = dos::open(p.m, kConfigName, 0);
  if (h == dos::kFailed) return std::nullopt;
  uint8_t bytes[5] = {};
  dos::read(p.m, h, bytes, sizeof bytes);
  dos::close(p.m, h);
  ConfigRecord r;
  r.adapter_code = bytes[0];
  r.music_wanted = bytes[1];
  r.mode640x480 = uint16_t(bytes[2] | (bytes[3] << 8));
  r.hidden_page_switch = bytes[4];
  return r;
}

void write_config(Program& p, const ConfigRecord& r) {
  // Created with the archive attribute; nothing of the answers is examined.
  pc::Regs regs;
  const char name[] = "MP#64.CFG";
  p.m.mem.write({memory::kDataSeg, memory::kNameOff}, name, sizeof name);
  regs.ax = 0x3C00;
  regs.cx = 0x20;
  regs.ds = memory::kDataSeg;
  regs.dx = memory::kNameOff;
  p.m.intr(0x21, regs);
  if (regs.cf) return;  // nothing to write through a handle DOS did not give
  uint16_t h = regs.ax;
  const uint8_t bytes[5] = {r.adapter_code, r.music_wanted, uint8_t(r.mode640x480),
                            uint8_t(r.mode640x480 >> 8), 0};
  dos::write(p.m, h, bytes, sizeof bytes);
  dos::close(p.m, h);
}

}  // namespace frame
