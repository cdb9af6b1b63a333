// SPDX-License-Identifier: MIT
// What the host options choose about the machine before it starts.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pc {

enum class CardKind { None, Sb, SbPro, Sb16, Gus };

struct MachineConfig {
  std::string dos_dir = ".";  // the host folder that is the DOS current directory
  std::string program_name = "MP#64.EXE";
  std::string program_file;  // the running reader: what that name reads when the folder lacks it
  std::string command_tail;  // as DOS stores it: " M" for "MP#64.EXE M"
  std::vector<std::pair<std::string, std::string>> env;  // the DOS environment, in order
  int svga = 1;  // adapter code of the chip standing in (0 to 22)
  CardKind card = CardKind::Gus;
  uint16_t sb_port = 0x220;
  int sb_irq = 5, sb_dma = 1;
  uint16_t gus_port = 0x240;
  int gus_irq = 11, gus_dma = 1;
  bool mouse = true;
  bool xms = true;
  uint32_t xms_kb = 16384;
};

}  // namespace pc
