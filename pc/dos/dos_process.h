// SPDX-License-Identifier: MIT
// What DOS sets up before the program's first instruction: the environment
// block and the program segment prefix with the command tail.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pc/memory.h"

namespace pc {

namespace psp {
constexpr uint16_t kMemoryTop = 0x02;      // word: first segment beyond the program's memory
constexpr uint16_t kParent = 0x16;         // word: parent PSP
constexpr uint16_t kHandleTable = 0x18;    // 20 bytes: file handle table, FFh = closed
constexpr uint16_t kEnvironment = 0x2C;    // word: environment segment
constexpr uint16_t kHandleCount = 0x32;    // word: size of the handle table
constexpr uint16_t kHandlePointer = 0x34;  // dword: far pointer to the handle table
constexpr uint16_t kTailLength = 0x80;     // byte: command tail length
constexpr uint16_t kTail = 0x81;           // command tail, ending with 0Dh
constexpr int kMaxTail = 126;              // 127 bytes with the 0Dh
}  // namespace psp

// Writes the PSP at segment `psp_seg`: INT 20h at 0, the memory top, the
// handle table with the five standard devices, the environment segment, the
// two empty FCBs and the command tail (cut to 126 characters).
void build_psp(Memory& mem, uint16_t psp_seg, uint16_t memory_top, uint16_t env_seg,
               const std::string& tail);

// Writes the environment block: NAME=VALUE strings each ending with 0, one
// more 0, then the word 1 and the program's path with its 0. Variables that
// would not fit in `size` bytes are left out (the path always fits).
// Returns the bytes used.
size_t build_environment(Memory& mem, uint16_t env_seg, size_t size,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::string& program_path);

}  // namespace pc
