// SPDX-License-Identifier: MIT
// The samples between the machine and the sound device: one writer (the
// machine's thread, at safe points) and one reader (the device's callback),
// no lock. Counts are in 16-bit samples.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class AudioRing {
 public:
  explicit AudioRing(size_t capacity);
  size_t capacity() const { return buf_.size(); }
  // Samples waiting to be read.
  size_t size() const;
  // Writes as many as fit and returns that count; the rest is dropped.
  size_t write(const int16_t* samples, size_t count);
  // Reads up to count samples and returns how many it got.
  size_t read(int16_t* out, size_t count);

 private:
  std::vector<int16_t> buf_;
  std::atomic<size_t> head_{0};  // total samples read
  std::atomic<size_t> tail_{0};  // total samples written
};

}  // namespace host
