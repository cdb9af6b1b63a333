// SPDX-License-Identifier: MIT
// The XMS driver: found through INT 2Fh (4300h installation check, 4310h entry
// address), then far-called with the function in AH. It answers version (00h),
// allocate (09h), free (0Ah) and move (0Bh); everything else is "not
// implemented". Extended memory is a pool of config().xms_kb kilobytes.
#pragma once
#include <cstdint>
#include <vector>

#include "pc/machine.h"

namespace pc {

// Error codes in BL, as XMS drivers of version 3.0 answer them.
namespace xms_error {
constexpr uint8_t kNotImplemented = 0x80;
constexpr uint8_t kOutOfMemory = 0xA0;
constexpr uint8_t kOutOfHandles = 0xA1;
constexpr uint8_t kBadHandle = 0xA2;
constexpr uint8_t kBadSourceHandle = 0xA3;
constexpr uint8_t kBadSourceOffset = 0xA4;
constexpr uint8_t kBadDestHandle = 0xA5;
constexpr uint8_t kBadDestOffset = 0xA6;
constexpr uint8_t kBadLength = 0xA7;
}  // namespace xms_error

// The 16-byte move request at DS:SI.
struct XmsMove {
  uint32_t length = 0;
  uint16_t source_handle = 0;
  uint32_t source_offset = 0;  // handle 0: offset in the low word, segment in the high word
  uint16_t dest_handle = 0;
  uint32_t dest_offset = 0;
};

class XmsDriver : public Device {
 public:
  static constexpr int kHandles = 32;

  explicit XmsDriver(Machine& m);
  const char* name() const override { return "xms-driver"; }

  FarPtr entry() const { return entry_; }
  uint32_t free_kb() const;
  // A block's bytes, for tests; nullptr when the handle names no block.
  std::vector<uint8_t>* block(uint16_t handle);

 private:
  struct Block {
    bool used = false;
    std::vector<uint8_t> bytes;
  };
  // One side of a move, checked: a block's bytes or a linear range of the megabyte.
  struct Side {
    std::vector<uint8_t>* block = nullptr;
    uint32_t offset = 0;  // in the block, or the linear address
  };

  void multiplex(Regs& r);
  void control(Regs& r);
  void allocate(Regs& r);
  void free_block(Regs& r);
  void move(Regs& r);
  uint8_t check_side(uint16_t handle, uint32_t offset, uint32_t length, bool source, Side& side);
  void copy(const XmsMove& mv, const Side& src, const Side& dst);

  Machine& m_;
  FarPtr entry_{};
  FarPtr chained_{};
  uint32_t used_kb_ = 0;
  std::vector<Block> blocks_;  // handle h is blocks_[h - 1]
};

}  // namespace pc
