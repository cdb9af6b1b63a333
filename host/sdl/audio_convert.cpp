// SPDX-License-Identifier: MIT
#include "host/sdl/audio_convert.h"

#include <algorithm>

namespace host {

namespace {

constexpr int64_t kMillion = 1000000;

int16_t sample_at(const uint8_t* p, int bits) {
  if (bits == 8) return int16_t((int(p[0]) - 128) * 256);
  return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

}  // namespace

void AudioConverter::convert(const pc::AudioFormat& f, const uint8_t* data, size_t bytes,
                             std::vector<int16_t>& out) {
  if (!started_ || !(f == format_)) {
    format_ = f;
    carry_.clear();
    pos_ = 0;  // prev_ stays: the new sound starts from what played last
    started_ = true;
  }
  const size_t bps = size_t(f.bits / 8);
  const size_t frame = size_t(f.channels) * bps;
  frames_.clear();
  auto add = [&](const uint8_t* p) {
    const int16_t l = sample_at(p, f.bits);
    const int16_t r = f.channels == 2 ? sample_at(p + bps, f.bits) : l;
    frames_.push_back(l);
    frames_.push_back(r);
  };
  if (!carry_.empty()) {
    const size_t take = std::min(bytes, frame - carry_.size());
    carry_.insert(carry_.end(), data, data + take);
    data += take;
    bytes -= take;
    if (carry_.size() < frame) return;
    add(carry_.data());
    carry_.clear();
  }
  const size_t whole = bytes / frame;
  frames_.reserve(frames_.size() + whole * 2);
  for (size_t i = 0; i < whole; ++i) add(data + i * frame);
  carry_.assign(data + whole * frame, data + bytes);

  // Linear interpolation between input frames k-1 and k, where frame -1 is
  // the last one of the previous call.
  const size_t n = frames_.size() / 2;
  if (n == 0) return;
  // Positions count in 1/(device_rate x 10^6) of an input frame: exact, so
  // the pieces of a stream land where the whole would, at any speed trim.
  const int64_t unit = int64_t(device_rate_) * kMillion;
  const int64_t step = int64_t(f.rate) * (kMillion + ppm_), end = int64_t(n) * unit;
  auto at = [&](int64_t k, int c) -> int {
    return k < 0 ? prev_[c] : frames_[size_t(k) * 2 + size_t(c)];
  };
  while (pos_ < end) {
    const int64_t k = pos_ / unit, rem = pos_ % unit;
    for (int c = 0; c < 2; ++c) {
      const int a = at(k - 1, c), b = at(k, c);
      out.push_back(int16_t(a + (b - a) * rem / unit));
    }
    pos_ += step;
  }
  pos_ -= end;
  prev_[0] = frames_[(n - 1) * 2];
  prev_[1] = frames_[(n - 1) * 2 + 1];
}

}  // namespace host
