// SPDX-License-Identifier: MIT
// Voice rules from the UltraSound SDK's description of the GF1 synthesizer.
#include "pc/sound/gus_voice.h"

#include <array>
#include <cmath>

namespace pc {

namespace {
constexpr uint32_t kDramMask = 0xFFFFF;  // 1 MB of card memory
constexpr int kFractionBits = 9;

struct Tables {
  std::array<int32_t, 4096> volume;
  std::array<int32_t, 16> left, right;
  Tables() {
    for (int v = 0; v < 4096; ++v) {
      int e = v >> 8, mantissa = v & 0xFF;
      volume[size_t(v)] = int32_t((uint32_t(256 + mantissa) << e) >> 8);
    }
    // Equal power across the 16 positions: full left at 0, full right at 15.
    const double quarter = std::acos(0.0);
    for (int p = 0; p < 16; ++p) {
      left[size_t(p)] = int32_t(std::lround(std::cos(quarter * p / 15) * 65535));
      right[size_t(p)] = int32_t(std::lround(std::sin(quarter * p / 15) * 65535));
    }
  }
};
const Tables& tables() {
  static const Tables t;
  return t;
}

// A sample as a signed 16-bit value. 16-bit voices address words within their
// 256 KB bank: the word address's low 17 bits are doubled.
int32_t sample_at(const uint8_t* dram, uint32_t address, bool sixteen) {
  if (!sixteen) return int32_t(int8_t(dram[address & kDramMask])) * 256;
  uint32_t byte = ((address & 0xC0000) | ((address & 0x1FFFF) << 1)) & kDramMask;
  return int16_t(uint16_t(dram[byte] | dram[(byte + 1) & kDramMask] << 8));
}

// The position went past `end` going forwards: loop, turn round or stop.
// Returns false when the voice stopped.
bool past_end(GusVoice& v, int64_t& pos, int64_t start, int64_t end) {
  int64_t length = end - start;
  if (!(v.control & GusVoice::kLoop)) {
    pos = end;
    return false;
  }
  int64_t over = pos - end;
  if (v.control & GusVoice::kBidirectional) {
    v.control ^= GusVoice::kBackwards;
    pos = length > 0 ? end - over % length : start;
  } else {
    pos = length > 0 ? start + over % length : start;
  }
  return true;
}

bool past_start(GusVoice& v, int64_t& pos, int64_t start, int64_t end) {
  int64_t length = end - start;
  if (!(v.control & GusVoice::kLoop)) {
    pos = start;
    return false;
  }
  int64_t over = start - pos;
  if (v.control & GusVoice::kBidirectional) {
    v.control ^= GusVoice::kBackwards;
    pos = length > 0 ? start + over % length : start;
  } else {
    pos = length > 0 ? end - over % length : end;
  }
  return true;
}
}  // namespace

int32_t gus_volume_gain(uint16_t volume12) {
  return tables().volume[volume12 & 0xFFF];
}
int32_t gus_pan_left(uint8_t pan) {
  return tables().left[pan & 15];
}
int32_t gus_pan_right(uint8_t pan) {
  return tables().right[pan & 15];
}

void gus_mix_voice(GusVoice& v, const uint8_t* dram, int32_t* left, int32_t* right, size_t n) {
  if (!v.running()) return;
  const int32_t gain = gus_volume_gain(uint16_t(v.volume >> 4));
  const int32_t gl = int32_t((int64_t(gain) * gus_pan_left(v.pan)) >> 16);
  const int32_t gr = int32_t((int64_t(gain) * gus_pan_right(v.pan)) >> 16);
  const bool sixteen = v.control & GusVoice::kSixteenBit;
  const int64_t step = v.frequency >> 1;  // in 1/512 of a sample
  const int64_t start = v.start, end = v.end;
  int64_t pos = v.position;
  for (size_t i = 0; i < n; ++i) {
    uint32_t address = uint32_t(pos >> kFractionBits);
    int32_t fraction = int32_t(pos & ((1 << kFractionBits) - 1));
    int32_t s0 = sample_at(dram, address, sixteen);
    int32_t s1 = sample_at(dram, address + 1, sixteen);
    int32_t s = s0 + (((s1 - s0) * fraction) >> kFractionBits);
    left[i] += (s * gl) >> 16;
    right[i] += (s * gr) >> 16;
    bool going_on;
    if (v.control & GusVoice::kBackwards) {
      pos -= step;
      going_on = pos > start || past_start(v, pos, start, end);
    } else {
      pos += step;
      going_on = pos < end || past_end(v, pos, start, end);
    }
    if (!going_on) {
      v.control |= GusVoice::kStopped;
      if (v.control & GusVoice::kIrqEnable) v.control |= GusVoice::kIrqPending;
      break;
    }
  }
  v.position = uint32_t(pos);
}

}  // namespace pc
