// SPDX-License-Identifier: MIT
// Least-significant-bit-first bit packer for the encoder.
#pragma once
#include <cstdint>
#include <vector>

namespace dcl {

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}

  // Appends the low `count` bits of `value` (count <= 32).
  void put(uint32_t value, int count) {
    acc_ |= static_cast<uint64_t>(value) << used_;
    used_ += count;
    if (used_ >= 32) {
      for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(acc_ >> (8 * i)));
      acc_ >>= 32;
      used_ -= 32;
    }
  }

  // Writes the partial last byte, its unused high bits 0.
  void finish() {
    for (; used_ > 0; used_ -= 8) {
      out_.push_back(static_cast<uint8_t>(acc_));
      acc_ >>= 8;
    }
    used_ = 0;
  }

 private:
  std::vector<uint8_t>& out_;
  uint64_t acc_ = 0;
  int used_ = 0;
};

}  // namespace dcl
