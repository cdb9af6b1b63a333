// SPDX-License-Identifier: MIT
#include "pc/dos/dos_process.h"

#include <algorithm>

namespace pc {

void build_psp(Memory& mem, uint16_t psp_seg, uint16_t memory_top, uint16_t env_seg,
               const std::string& tail) {
  mem.fill({psp_seg, 0}, 0, 0x100);
  mem.w8({psp_seg, 0x00}, 0xCD);  // INT 20h
  mem.w8({psp_seg, 0x01}, 0x20);
  mem.w16({psp_seg, psp::kMemoryTop}, memory_top);
  mem.w16({psp_seg, psp::kParent}, psp_seg);     // started from the shell, which is its own parent
  const uint8_t standard[20] = {1, 1, 1, 0, 2};  // CON CON CON AUX PRN
  for (int i = 0; i < 20; ++i)
    mem.w8({psp_seg, uint16_t(psp::kHandleTable + i)}, i < 5 ? standard[i] : 0xFF);
  mem.w16({psp_seg, psp::kEnvironment}, env_seg);
  mem.w16({psp_seg, psp::kHandleCount}, 20);
  mem.w16({psp_seg, psp::kHandlePointer}, psp::kHandleTable);
  mem.w16({psp_seg, psp::kHandlePointer + 2}, psp_seg);
  mem.w8({psp_seg, 0x50}, 0xCD);  // INT 21h, RETF: the far call door to DOS
  mem.w8({psp_seg, 0x51}, 0x21);
  mem.w8({psp_seg, 0x52}, 0xCB);
  mem.fill({psp_seg, 0x5D}, ' ', 11);  // FCB 1: default drive, blank name
  mem.fill({psp_seg, 0x6D}, ' ', 11);  // FCB 2
  size_t n = std::min<size_t>(tail.size(), psp::kMaxTail);
  mem.w8({psp_seg, psp::kTailLength}, uint8_t(n));
  mem.write({psp_seg, psp::kTail}, tail.data(), n);
  mem.w8({psp_seg, uint16_t(psp::kTail + n)}, 0x0D);
}

size_t build_environment(Memory& mem, uint16_t env_seg, size_t size,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& program_path) {
  std::string block;
  // Room kept for the closing 0, the word 1, the path and its 0.
  const size_t tail = 1 + 2 + program_path.size() + 1;
  for (const auto& [name, value] : env) {
    std::string entry = name + "=" + value;
    entry.push_back('\0');
    if (block.size() + entry.size() + tail > size) continue;
    block += entry;
  }
  block.push_back('\0');
  if (block.size() == 1) block.push_back('\0');  // an empty environment still ends with two zeros
  block.push_back('\x01');
  block.push_back('\0');
  block += program_path;
  block.push_back('\0');
  size_t n = std::min(block.size(), size);
  mem.fill({env_seg, 0}, 0, size);
  mem.write({env_seg, 0}, block.data(), n);
  return n;
}

}  // namespace pc
