// SPDX-License-Identifier: MIT
// The thin layer over the XMS driver: find it, allocate, move, free. The move
// request is the XMS standard's 16-byte record, kept in the data segment.
#pragma once
#include <cstdint>

struct Program;

namespace frame {

inline constexpr uint16_t kNoXmsHandle = 0xFFFF;
inline constexpr uint16_t kNoXmsDriver = 0xFFFF;

// XmsMove. For handle 0 an offset is a real-mode far pointer: offset in the low
// word, segment in the high word.
struct XmsMove {
  uint32_t length = 0;  // even
  uint16_t source_handle = 0;
  uint32_t source_offset = 0;
  uint16_t dest_handle = 0;
  uint32_t dest_offset = 0;
};

constexpr uint32_t xms_far(uint16_t seg, uint16_t off) {
  return uint32_t(seg) << 16 | off;
}

// Finds the driver (INT 2Fh 4300h, 4310h) and returns its version (function
// 00h), or kNoXmsDriver when none answers.
uint16_t xms_init(Program& p);
// Function 09h: a block of `kb` KB; its handle, or kNoXmsHandle on failure.
uint16_t xms_alloc(Program& p, uint16_t kb);
// Function 0Bh with the record placed at the data segment's XmsMove slot. The
// driver's answer is not examined.
void xms_move(Program& p, const XmsMove& move);
// Function 0Ah. The driver's answer is not examined.
void xms_free(Program& p, uint16_t handle);

}  // namespace frame
