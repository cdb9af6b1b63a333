// SPDX-License-Identifier: MIT
#include "host/sdl/audio_ring.h"

#include <algorithm>

namespace host {

// Passes samples between two threads without a lock: only write stores tail_ and only read stores
// head_, each after its copying and with release order, so the other side's acquire load finds the
// samples or free slots ready. The counters aren't wrapped to the buffer; their difference is the
// fill.
AudioRing::AudioRing(size_t capacity) : buf_(std::max<size_t>(capacity, 1)) {}

size_t AudioRing::size() const {
  return tail_.load(std::memory_order_acquire) - head_.load(std::memory_order_acquire);
}

size_t AudioRing::write(const int16_t* samples, size_t count) {
  const size_t tail = tail_.load(std::memory_order_relaxed);
  const size_t head = head_.load(std::memory_order_acquire);
  // With capacity 8, tail 10 and head 5, three samples fit.
  const size_t n = std::min(count, buf_.size() - (tail - head));
  for (size_t i = 0; i < n; ++i) buf_[(tail + i) % buf_.size()] = samples[i];
  tail_.store(tail + n, std::memory_order_release);
  return n;
}

size_t AudioRing::read(int16_t* out, size_t count) {
  const size_t head = head_.load(std::memory_order_relaxed);
  const size_t tail = tail_.load(std::memory_order_acquire);
  const size_t n = std::min(count, tail - head);
  for (size_t i = 0; i < n; ++i) out[i] = buf_[(head + i) % buf_.size()];
  head_.store(head + n, std::memory_order_release);
  return n;
}

}  // namespace host
