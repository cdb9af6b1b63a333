// SPDX-License-Identifier: MIT
// Voice rules from the UltraSound SDK's description of the GF1 synthesizer.
#include "pc/sound/gus_voice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MP64_GUS_SHUFFLES 1
#endif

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
  if (m.step == 0) return most;  // the position stays, below the last pair
  int64_t n = room >= int64_t(most) * m.step ? int64_t(most) : room / m.step;
  // Going backwards the first sample is the highest; forwards, stop short of the
  // last pair, which only an end beyond it lets the voice reach.
  if (!backwards && m.end > kLastPairPosition)
    n = std::min(n, (kLastPairPosition - pos + m.step - 1) / m.step);
  return size_t(std::min(n, int64_t(most)));
}

// The byte pairs under n positions from pos, step apart, none of them at the DRAM's end.
void gather_pairs(const uint8_t* dram, int32_t pos, int32_t step, uint8_t* pairs, size_t n) {
  size_t k = 0;
  for (; k + 4 <= n; k += 4, pos += 4 * step) {
    const uint8_t* a = dram + (uint32_t(pos) >> kFractionBits);
    const uint8_t* b = dram + (uint32_t(pos + step) >> kFractionBits);
    const uint8_t* c = dram + (uint32_t(pos + 2 * step) >> kFractionBits);
    const uint8_t* d = dram + (uint32_t(pos + 3 * step) >> kFractionBits);
    std::memcpy(pairs + 2 * k, a, 2);
    std::memcpy(pairs + 2 * k + 2, b, 2);
    std::memcpy(pairs + 2 * k + 4, c, 2);
    std::memcpy(pairs + 2 * k + 6, d, 2);
  }
  for (; k < n; ++k, pos += step)
    std::memcpy(pairs + 2 * k, dram + (uint32_t(pos) >> kFractionBits), 2);
}

// Interpolates and adds samples [k, n) of a run: s0 + ((s1 - s0) x f >> 9) with
// s = byte x 256 is (byte0 x (512 - f) + byte1 x f) >> 1.
void interpolate_scalar(const VoiceMix& m, const uint8_t* pairs, int32_t pos, int32_t step,
                        int32_t* left, int32_t* right, size_t k, size_t n) {
  for (; k < n; ++k) {
    const int32_t fraction = (pos + int32_t(k) * step) & ((1 << kFractionBits) - 1);
    const int32_t b0 = int8_t(pairs[2 * k]);
    const int32_t b1 = int8_t(pairs[2 * k + 1]);
    const int32_t s = (b0 * (512 - fraction) + b1 * fraction) >> 1;
    left[k] += (s * m.gl) >> 16;
    right[k] += (s * m.gr) >> 16;
  }
}

#if defined(__SSE2__)
// The gains as 16-bit factors: a sample fits 16 bits, so (s x g) >> 16 is the
// high half of a 16-bit product; for g >= 8000h the signed product is short by
// s x 10000h, and s is added back.
struct Gains16 {
  __m128i left, right, fix_left, fix_right;
  explicit Gains16(const VoiceMix& m)
      : left(_mm_set1_epi16(int16_t(uint16_t(m.gl)))),
        right(_mm_set1_epi16(int16_t(uint16_t(m.gr)))),
        fix_left(_mm_set1_epi16(m.gl >= 0x8000 ? -1 : 0)),
        fix_right(_mm_set1_epi16(m.gr >= 0x8000 ? -1 : 0)) {}
};

// (s x g) >> 16 of eight samples added to eight 32-bit sums.
inline void add_scaled(int32_t* at, __m128i s, __m128i gain, __m128i fix) {
  const __m128i x = _mm_add_epi16(_mm_mulhi_epi16(s, gain), _mm_and_si128(s, fix));
  __m128i* p = reinterpret_cast<__m128i*>(at);
  _mm_storeu_si128(p,
                   _mm_add_epi32(_mm_loadu_si128(p), _mm_srai_epi32(_mm_unpacklo_epi16(x, x), 16)));
  _mm_storeu_si128(
      p + 1, _mm_add_epi32(_mm_loadu_si128(p + 1), _mm_srai_epi32(_mm_unpackhi_epi16(x, x), 16)));
}

// Eight samples from their byte pairs (byte0, byte1 of each in turn) and the
// positions' fractions in 32-bit lanes. The weights (512 - f, f) sit in one
// 32-bit lane as a word pair, so one multiply-add gives byte0 x (512 - f) +
// byte1 x f. A channel whose gain is 0 gets nothing: (s x 0) >> 16 = 0.
template <bool kLeft, bool kRight>
inline void add8(const Gains16& g, __m128i bytes, __m128i f0, __m128i f1, int32_t* left,
                 int32_t* right) {
  const __m128i full = _mm_set1_epi32(1 << kFractionBits);
  const __m128i w0 = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(f0, 16), f0), full);
  const __m128i w1 = _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(f1, 16), f1), full);
  const __m128i lo = _mm_srai_epi16(_mm_unpacklo_epi8(bytes, bytes), 8);
  const __m128i hi = _mm_srai_epi16(_mm_unpackhi_epi8(bytes, bytes), 8);
  const __m128i s0 = _mm_srai_epi32(_mm_madd_epi16(lo, w0), 1);
  const __m128i s1 = _mm_srai_epi32(_mm_madd_epi16(hi, w1), 1);
  const __m128i s = _mm_packs_epi32(s0, s1);
  if (kLeft) add_scaled(left, s, g.left, g.fix_left);
  if (kRight) add_scaled(right, s, g.right, g.fix_right);
}

template <bool kLeft, bool kRight>
void interpolate_channels(const VoiceMix& m, const uint8_t* pairs, int32_t pos, int32_t step,
                          int32_t* left, int32_t* right, size_t n) {
  const Gains16 g(m);
  const __m128i mask = _mm_set1_epi32((1 << kFractionBits) - 1);
  const __m128i step8 = _mm_set1_epi32(8 * step);
  __m128i p0 = _mm_setr_epi32(pos, pos + step, pos + 2 * step, pos + 3 * step);
  __m128i p1 = _mm_add_epi32(p0, _mm_set1_epi32(4 * step));
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pairs + 2 * k));
    add8<kLeft, kRight>(g, bytes, _mm_and_si128(p0, mask), _mm_and_si128(p1, mask), left + k,
                        right + k);
    p0 = _mm_add_epi32(p0, step8);
    p1 = _mm_add_epi32(p1, step8);
  }
  interpolate_scalar(m, pairs, pos, step, left, right, k, n);
}

void interpolate(const VoiceMix& m, const uint8_t* pairs, int32_t pos, int32_t step, int32_t* left,
                 int32_t* right, size_t n) {
  if (m.gl == 0)
    interpolate_channels<false, true>(m, pairs, pos, step, left, right, n);
  else if (m.gr == 0)
    interpolate_channels<true, false>(m, pairs, pos, step, left, right, n);
  else
    interpolate_channels<true, true>(m, pairs, pos, step, left, right, n);
}
#else
void interpolate(const VoiceMix& m, const uint8_t* pairs, int32_t pos, int32_t step, int32_t* left,
                 int32_t* right, size_t n) {
  interpolate_scalar(m, pairs, pos, step, left, right, 0, n);
}
#endif

#if MP64_GUS_SHUFFLES
bool have_shuffles() {
  static const bool yes = __builtin_cpu_supports("ssse3");
  return yes;
}

// Forwards with a step of at most two bytes a sample, the bytes of eight
// samples lie in 16 bytes from the first one's address: one load and one
// shuffle give the eight byte pairs. With kSplit (steps up to 4.6 bytes) each
// half of the group has its own 16 bytes and shuffle. Returns the samples done;
// the caller has checked that 16 bytes from the last address are in the DRAM.
template <bool kSplit, bool kLeft, bool kRight>
__attribute__((target("ssse3"))) size_t run_shuffled(const VoiceMix& m, const uint8_t* dram,
                                                     int32_t pos, int32_t step, int32_t* left,
                                                     int32_t* right, size_t n) {
  const Gains16 g(m);
  const __m128i mask = _mm_set1_epi32((1 << kFractionBits) - 1);
  const __m128i k0 = _mm_setr_epi32(0, step, 2 * step, 3 * step);
  const __m128i k4 = _mm_add_epi32(k0, _mm_set1_epi32(4 * step));
  // The shuffle's byte pair for offset r: r, r + 1.
  const __m128i pair = _mm_set1_epi16(0x0101), next = _mm_set1_epi16(0x0100);
  // Eight samples from pos into the sums at l and r.
  const auto group = [&](int32_t at, int32_t * l, int32_t * r) __attribute__((target("ssse3"))) {
    const __m128i frac = _mm_set1_epi32(at & ((1 << kFractionBits) - 1));
    const int32_t at4 = at + 4 * step;
    const __m128i q0 = _mm_add_epi32(frac, k0);
    const __m128i q4 = kSplit ? _mm_add_epi32(_mm_set1_epi32(at4 & ((1 << kFractionBits) - 1)), k0)
                              : _mm_add_epi32(frac, k4);
    const __m128i offsets =
        _mm_packs_epi32(_mm_srli_epi32(q0, kFractionBits), _mm_srli_epi32(q4, kFractionBits));
    const __m128i control = _mm_add_epi16(_mm_mullo_epi16(offsets, pair), next);
    const __m128i window =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(dram + (uint32_t(at) >> kFractionBits)));
    __m128i bytes = _mm_shuffle_epi8(window, control);
    if (kSplit) {
      // The low half's pairs from the first window, the high half's from the second.
      const __m128i second = _mm_loadu_si128(
          reinterpret_cast<const __m128i*>(dram + (uint32_t(at4) >> kFractionBits)));
      bytes = _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(_mm_shuffle_epi8(second, control)),
                                           _mm_castsi128_pd(bytes)));
    }
    add8<kLeft, kRight>(g, bytes, _mm_and_si128(q0, mask), _mm_and_si128(q4, mask), l, r);
  };
  size_t k = 0;
  for (; k + 8 <= n; k += 8, pos += 8 * step) group(pos, left + k, right + k);
  // The last few samples: a whole group into zeros, of which they take their
  // share; the positions after them only need their windows inside the DRAM.
  if (k < n && (!kSplit || (uint32_t(pos + 4 * step) >> kFractionBits) + 16 <= kDramMask + 1)) {
    alignas(16) int32_t l[8] = {}, r[8] = {};
    group(pos, l, r);
    for (size_t j = 0; k + j < n; ++j) {
      left[k + j] += l[j];
      right[k + j] += r[j];
    }
    k = n;
  }
  return k;
}

bool have_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

// a in the low lane's four words, b in the high lane's.
__attribute__((target("avx2"))) inline __m256i wide_lanes(int32_t a, int32_t b) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(a)), _mm_set1_epi32(b), 1);
}

// The 16 DRAM bytes from position a in the low lane, from b in the high lane.
__attribute__((target("avx2"))) inline __m256i wide_windows(const uint8_t* dram, int32_t a,
                                                            int32_t b) {
  const auto at = [dram](int32_t p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(dram + (uint32_t(p) >> kFractionBits)));
  };
  return _mm256_inserti128_si256(_mm256_castsi128_si256(at(a)), at(b), 1);
}

// run_shuffled sixteen samples at a time: each 128-bit lane does what one group of eight does
// there, the first lane from the run's position, the second from eight steps on, each with its
// own window (with kSplit, each half of a lane with its own). The lanes keep the samples in
// order through the packs. Returns the samples done (whole groups of 16).
template <bool kSplit, bool kLeft, bool kRight>
__attribute__((target("avx2"))) size_t run_wide(const VoiceMix& m, const uint8_t* dram, int32_t pos,
                                                int32_t step, int32_t* left, int32_t* right,
                                                size_t n) {
  constexpr int32_t kFraction = (1 << kFractionBits) - 1;
  const __m256i mask = _mm256_set1_epi32(kFraction);
  const __m256i full = _mm256_set1_epi32(1 << kFractionBits);
  const __m256i k0 = _mm256_setr_epi32(0, step, 2 * step, 3 * step, 0, step, 2 * step, 3 * step);
  const __m256i k4 = _mm256_add_epi32(k0, _mm256_set1_epi32(4 * step));
  const __m256i pair = _mm256_set1_epi16(0x0101), next = _mm256_set1_epi16(0x0100);
  const __m256i gain_left = _mm256_set1_epi16(int16_t(uint16_t(m.gl)));
  const __m256i gain_right = _mm256_set1_epi16(int16_t(uint16_t(m.gr)));
  const __m256i fix_left = _mm256_set1_epi16(m.gl >= 0x8000 ? -1 : 0);
  const __m256i fix_right = _mm256_set1_epi16(m.gr >= 0x8000 ? -1 : 0);
  // (s x g) >> 16 of sixteen samples (0-7 in the low lane, 8-15 in the high) added to
  // sixteen sums.
  const auto add_scaled =
      [](int32_t * at, __m256i s, __m256i gain, __m256i fix) __attribute__((target("avx2"))) {
    const __m256i x = _mm256_add_epi16(_mm256_mulhi_epi16(s, gain), _mm256_and_si256(s, fix));
    __m256i* p = reinterpret_cast<__m256i*>(at);
    _mm256_storeu_si256(p, _mm256_add_epi32(_mm256_loadu_si256(p),
                                            _mm256_cvtepi16_epi32(_mm256_castsi256_si128(x))));
    _mm256_storeu_si256(p + 1,
                        _mm256_add_epi32(_mm256_loadu_si256(p + 1),
                                         _mm256_cvtepi16_epi32(_mm256_extracti128_si256(x, 1))));
  };
  size_t k = 0;
  for (; k + 16 <= n; k += 16, pos += 16 * step) {
    const int32_t at8 = pos + 8 * step;
    const __m256i frac = wide_lanes(pos & kFraction, at8 & kFraction);
    const __m256i q0 = _mm256_add_epi32(frac, k0);  // samples 0-3 | 8-11
    // samples 4-7 | 12-15, with kSplit from their own windows' starts
    const __m256i q4 =
        kSplit ? _mm256_add_epi32(
                     wide_lanes((pos + 4 * step) & kFraction, (at8 + 4 * step) & kFraction), k0)
               : _mm256_add_epi32(frac, k4);
    const __m256i offsets = _mm256_packs_epi32(_mm256_srli_epi32(q0, kFractionBits),
                                               _mm256_srli_epi32(q4, kFractionBits));
    const __m256i control = _mm256_add_epi16(_mm256_mullo_epi16(offsets, pair), next);
    __m256i bytes = _mm256_shuffle_epi8(wide_windows(dram, pos, at8), control);
    if (kSplit) {
      // The high half of each lane from the second pair of windows.
      bytes = _mm256_blend_epi32(
          bytes, _mm256_shuffle_epi8(wide_windows(dram, pos + 4 * step, at8 + 4 * step), control),
          0xCC);
    }
    const __m256i f0 = _mm256_and_si256(q0, mask), f1 = _mm256_and_si256(q4, mask);
    const __m256i w0 = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(f0, 16), f0), full);
    const __m256i w1 = _mm256_add_epi32(_mm256_sub_epi32(_mm256_slli_epi32(f1, 16), f1), full);
    const __m256i lo = _mm256_srai_epi16(_mm256_unpacklo_epi8(bytes, bytes), 8);
    const __m256i hi = _mm256_srai_epi16(_mm256_unpackhi_epi8(bytes, bytes), 8);
    const __m256i s0 = _mm256_srai_epi32(_mm256_madd_epi16(lo, w0), 1);
    const __m256i s1 = _mm256_srai_epi32(_mm256_madd_epi16(hi, w1), 1);
    const __m256i sum = _mm256_packs_epi32(s0, s1);
    if (kLeft) add_scaled(left + k, sum, gain_left, fix_left);
    if (kRight) add_scaled(right + k, sum, gain_right, fix_right);
  }
  return k;
}

// Wide groups while they fit, the rest in groups of eight.
template <bool kSplit, bool kLeft, bool kRight>
size_t run_groups(const VoiceMix& m, const uint8_t* dram, int32_t pos, int32_t step, int32_t* left,
                  int32_t* right, size_t n) {
  if (!have_avx2()) return run_shuffled<kSplit, kLeft, kRight>(m, dram, pos, step, left, right, n);
  const size_t done = run_wide<kSplit, kLeft, kRight>(m, dram, pos, step, left, right, n);
  if (done == n) return n;
  // The last few samples: a whole group into zeros, of which they take their share, when the
  // group's windows lie inside the DRAM (its furthest starts 12 steps on).
  const int32_t at = pos + int32_t(done) * step;
  if ((uint32_t(at + 12 * step) >> kFractionBits) + 16 <= kDramMask + 1) {
    alignas(32) int32_t l[16] = {}, r[16] = {};
    run_wide<kSplit, kLeft, kRight>(m, dram, at, step, l, r, 16);
    for (size_t j = 0; done + j < n; ++j) {
      if (kLeft) left[done + j] += l[j];
      if (kRight) right[done + j] += r[j];
    }
    return n;
  }
  return done + run_shuffled<kSplit, kLeft, kRight>(m, dram, pos + int32_t(done) * step, step,
                                                    left + done, right + done, n - done);
}

template <bool kSplit>
size_t run_groups_gains(const VoiceMix& m, const uint8_t* dram, int32_t pos, int32_t step,
                        int32_t* left, int32_t* right, size_t n) {
  if (m.gl == 0) return run_groups<kSplit, false, true>(m, dram, pos, step, left, right, n);
  if (m.gr == 0) return run_groups<kSplit, true, false>(m, dram, pos, step, left, right, n);
  return run_groups<kSplit, true, true>(m, dram, pos, step, left, right, n);
}

size_t run_shuffled_any(const VoiceMix& m, const uint8_t* dram, int32_t pos, int32_t step,
                        int32_t* left, int32_t* right, size_t n) {
  if (step < 0 || n == 0 || !have_shuffles()) return 0;
  const uint32_t last = (uint32_t(pos) + uint32_t(n - 1) * uint32_t(step)) >> kFractionBits;
  if (last + 16 > kDramMask + 1) return 0;
  // The positions a window serves span 7 (or 3) steps, the last one's pair one byte more.
  constexpr int32_t kFraction = (1 << kFractionBits) - 1;
  if (kFraction + 7 * step < 15 << kFractionBits)
    return run_groups_gains<false>(m, dram, pos, step, left, right, n);
  if (kFraction + 3 * step < 15 << kFractionBits)
    return run_groups_gains<true>(m, dram, pos, step, left, right, n);
  return 0;
}
#endif

// n samples of an 8-bit voice from pos, moving by step (negative going
// backwards), none of them at a boundary: the byte pairs are gathered first,
// then interpolated and added in a loop without branches.
void mix_run8(const VoiceMix& m, const uint8_t* dram, int32_t pos, int32_t step, int32_t* left,
              int32_t* right, size_t n) {
  if (m.gl == 0 && m.gr == 0) return;  // silent: the position moves, nothing is added
#if MP64_GUS_SHUFFLES
  const size_t done = run_shuffled_any(m, dram, pos, step, left, right, n);
  pos += int32_t(done) * step;
  left += done;
  right += done;
  n -= done;
#endif
  uint8_t pairs[2 * kRunChunk];
  while (n > 0) {
    const size_t count = std::min(n, kRunChunk);
    gather_pairs(dram, pos, step, pairs, count);
    interpolate(m, pairs, pos, step, left, right, count);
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
