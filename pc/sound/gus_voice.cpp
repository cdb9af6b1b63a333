// SPDX-License-Identifier: MIT
// Voice rules from the UltraSound SDK's description of the GF1 synthesizer.
#include "pc/sound/gus_voice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pc {

namespace {
constexpr uint32_t kDramMask = 0xFFFFF;  // 1 MB of card memory
constexpr int kFractionBits = 9;
// The first position whose right-hand neighbour wraps to the DRAM's start.
constexpr int64_t kLastPairPosition = int64_t(kDramMask) << kFractionBits;
// Samples gathered at a time by a run.
constexpr size_t kRunChunk = 256;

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

namespace {

// What stays fixed while a voice renders: the registers do not change inside
// one render call.
struct VoiceMix {
  int32_t gl = 0, gr = 0;
  bool sixteen = false;
  int64_t step = 0, start = 0, end = 0;

  explicit VoiceMix(const GusVoice& v) {
    const int32_t gain = gus_volume_gain(uint16_t(v.volume >> 4));
    gl = int32_t((int64_t(gain) * gus_pan_left(v.pan)) >> 16);
    gr = int32_t((int64_t(gain) * gus_pan_right(v.pan)) >> 16);
    sixteen = v.control & GusVoice::kSixteenBit;
    step = v.frequency >> 1;  // in 1/512 of a sample
    start = v.start;
    end = v.end;
  }
};

// One sample at pos with every rule, then the step. False when the voice stopped.
bool mix_one(GusVoice& v, const VoiceMix& m, const uint8_t* dram, int32_t& left, int32_t& right,
             int64_t& pos) {
  uint32_t address = uint32_t(pos >> kFractionBits);
  int32_t fraction = int32_t(pos & ((1 << kFractionBits) - 1));
  int32_t s0 = sample_at(dram, address, m.sixteen);
  int32_t s1 = sample_at(dram, address + 1, m.sixteen);
  int32_t s = s0 + (((s1 - s0) * fraction) >> kFractionBits);
  left += (s * m.gl) >> 16;
  right += (s * m.gr) >> 16;
  bool going_on;
  if (v.control & GusVoice::kBackwards) {
    pos -= m.step;
    going_on = pos > m.start || past_start(v, pos, m.start, m.end);
  } else {
    pos += m.step;
    going_on = pos < m.end || past_end(v, pos, m.start, m.end);
  }
  if (!going_on) {
    v.control |= GusVoice::kStopped;
    if (v.control & GusVoice::kIrqEnable) v.control |= GusVoice::kIrqPending;
  }
  return going_on;
}

// Samples from pos on (at most `most`) whose step leaves the position strictly
// inside the boundaries, and whose two bytes lie below the DRAM's end.
size_t free_run(bool backwards, const VoiceMix& m, int64_t pos, size_t most) {
  if (m.sixteen || pos >= kLastPairPosition) return 0;
  const int64_t room = backwards ? pos - m.start - 1 : m.end - 1 - pos;
  if (room < 0) return 0;
  if (m.step == 0) return most;
  int64_t n = room / m.step;
  // Going backwards the first sample is the highest; forwards, stop short of the last pair.
  if (!backwards) n = std::min(n, (kLastPairPosition - pos + m.step - 1) / m.step);
  return size_t(std::min(n, int64_t(most)));
}

// n samples of an 8-bit voice from pos, moving by step (negative going
// backwards), none of them at a boundary: the byte pairs are gathered first,
// then interpolated and added in a loop without branches. s0 + ((s1 - s0) x f
// >> 9) with s = byte x 256 is byte0 x 256 + ((byte1 - byte0) x f >> 1).
void mix_run8(const VoiceMix& m, const uint8_t* dram, int32_t pos, int32_t step, int32_t* left,
              int32_t* right, size_t n) {
  uint16_t pairs[kRunChunk];
  while (n > 0) {
    const size_t count = std::min(n, kRunChunk);
    int32_t at = pos;
    for (size_t k = 0; k < count; ++k, at += step) {
      const uint8_t* b = dram + (uint32_t(at) >> kFractionBits);
      pairs[k] = uint16_t(b[0] | b[1] << 8);
    }
    const int32_t gl = m.gl, gr = m.gr;
    for (size_t k = 0; k < count; ++k) {
      const int32_t fraction = (pos + int32_t(k) * step) & ((1 << kFractionBits) - 1);
      const int32_t b0 = int8_t(uint8_t(pairs[k]));
      const int32_t b1 = int8_t(uint8_t(pairs[k] >> 8));
      const int32_t s = b0 * 256 + (((b1 - b0) * fraction) >> 1);
      left[k] += (s * gl) >> 16;
      right[k] += (s * gr) >> 16;
    }
    pos += int32_t(count) * step;
    left += count;
    right += count;
    n -= count;
  }
}

}  // namespace

void gus_mix_voice_per_sample(GusVoice& v, const uint8_t* dram, int32_t* left, int32_t* right,
                              size_t n) {
  if (!v.running()) return;
  const VoiceMix m(v);
  int64_t pos = v.position;
  for (size_t i = 0; i < n; ++i)
    if (!mix_one(v, m, dram, left[i], right[i], pos)) break;
  v.position = uint32_t(pos);
}

void gus_mix_voice(GusVoice& v, const uint8_t* dram, int32_t* left, int32_t* right, size_t n) {
  if (!v.running()) return;
  const VoiceMix m(v);
  int64_t pos = v.position;
  size_t i = 0;
  while (i < n) {
    const bool backwards = v.control & GusVoice::kBackwards;
    if (const size_t run = free_run(backwards, m, pos, n - i); run > 0) {
      const int64_t step = backwards ? -m.step : m.step;
      mix_run8(m, dram, int32_t(pos), int32_t(step), left + i, right + i, run);
      pos += step * int64_t(run);
      i += run;
      if (i == n) break;
    }
    // A boundary, a 16-bit voice or the DRAM's last byte: one sample by the full rules.
    if (!mix_one(v, m, dram, left[i], right[i], pos)) break;
    ++i;
  }
  v.position = uint32_t(pos);
}

}  // namespace pc
