// SPDX-License-Identifier: MIT
// The mixing rule, per voice and frame: read the sample byte at the position,
// take its value from the voice's VolumeTable row (and in stereo its PanTable
// pair), step the position by the 16.16 step, and then apply the end rules: a
// looped sample wraps back by the loop length and keeps the value; an unlooped
// one drops it and gives silence (128) for the rest of the batch. The first
// voice writes the MixBuffer words, the others add.
//
// How this file gets the same words faster:
// - Voice by voice over the whole batch (mix_lane), not frame by frame: integer
//   sums in any order give the same words, and no channel's sum reaches 65,536
//   (32 voices of at most 255), so the stereo words are two sums side by side.
// - Silent voices (off, muted, ended) and pan-0 channels add a constant 128 to
//   every frame: added once, when the sums are filled (mix_all).
// - Between two end events a voice's frames need no end check (Lane::frames_free);
//   only the frame whose step reaches the end goes through the end rules
//   (mix_lane's boundary step).
// - Inside such a run, where the processor has byte shuffles, the bytes of 4, 8
//   or 16 frames come out of one 16-byte window of the sample and pass the
//   volume and pan rules (sb_volume_level, sb_pan_level: the formulas the tables
//   are built from) eight at a time (run_shuffled); with AVX2 two windows go
//   through one shuffle and sixteen values through each rule (run_wide).
// The tests compare every path with a plain frame-by-frame version of the rule.
#include "music/sb_mixer.h"

#include <algorithm>
#include <array>

#include "music/sb_output.h"
#include "music/sb_tables.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define MP64_SB_SHUFFLES 1
#endif

namespace music {

namespace {

constexpr uint64_t kNoLimit = ~uint64_t(0);
constexpr uint16_t kSilence = 128;  // what a silent voice adds to each channel of a frame

// The sample's bytes for the mixer, or null when the voice is silent for the
// batch. The byte offset is the low 16 bits of the position. `room` is how many
// bytes from there lie in memory.
const uint8_t* sample_bytes(const Program& p, const VoiceState& v, uint32_t& room) {
  const ModuleImage& im = p.music.player.module;
  const uint32_t start = v.sample << 4;
  if (!im.present || start >= im.size) return nullptr;
  // The reads stay below start + min(end, 65536), which must lie in memory.
  const uint64_t first = uint64_t(im.base) + start;
  if (first + std::min<uint32_t>(v.end, 0x10000) > pc::Memory::kSize) return nullptr;
  room = uint32_t(pc::Memory::kSize - first);
  return p.m.mem.ram() + first;
}

// Brings a position at or beyond the end back into the loop: the same as
// subtracting loop_length until it is below the end, without the loop.
uint32_t wrap(uint32_t position, uint32_t end, uint32_t loop_length) {
  position -= loop_length;
  if (position >= end) {
    const uint32_t begin = end - loop_length;
    position = begin + (position - begin) % loop_length;
  }
  return position;
}

// One voice being mixed: position and step as 16.16 numbers.
struct Lane {
  VoiceState* voice = nullptr;
  const uint8_t* bytes = nullptr;
  uint32_t room = 0;
  const uint8_t* row = nullptr;
  const uint32_t* pairs = nullptr;
  uint32_t volume = 0;    // the row's number, 0-64
  uint32_t left_pan = 0;  // pan distances of the two channels, 0-15
  uint32_t right_pan = 0;
  // A channel at pan distance 0 gets 128 from the voice in every frame, whatever
  // the byte (L(0, b) = 128), before and after an end alike: it is added once
  // for the batch with the silent voices' share, not frame by frame.
  bool left_fixed = false, right_fixed = false;
  uint64_t acc = 0, step = 0, limit = kNoLimit;
  bool looped = false;

  // Frames before the one whose step reaches the end (at most `most`).
  uint32_t frames_free(uint32_t most) const {
    if (acc >= limit) return 0;
    if (step == 0) return most;
    const uint64_t n = (limit - 1 - acc) / step;
    return n < most ? uint32_t(n) : most;
  }
  // The value of the frame at the position. Inside a run the offset is below
  // the end and within the bytes sample_bytes vouched for.
  uint8_t value() const { return row[bytes[(acc >> 16) & 0xFFFF]]; }
  // The same where the position may be past the end (a boundary frame): a byte
  // beyond the end of memory reads as 80h.
  uint8_t value_anywhere() const {
    const uint32_t at = uint32_t(acc >> 16) & 0xFFFF;
    return row[at < room ? bytes[at] : 0x80];
  }
  void store() const {
    voice->position = uint32_t(acc >> 16);
    voice->position_fraction = uint16_t(acc);
  }
};

// A lane for the voice, or false when the voice is silent for the batch.
bool make_lane(Program& p, VoiceState& v, Lane& lane) {
  if (v.position == kVoiceOff || (v.setting & kSettingMuted)) return false;
  uint32_t room = 0;
  const uint8_t* bytes = sample_bytes(p, v, room);
  if (!bytes) return false;
  // A loop of length 0, or longer than the play end, would never bring the
  // position back below the end: such a sample plays as unlooped.
  const bool looped = (v.sample_flags & 1) && v.loop_length > 0 && v.loop_length <= v.end;
  if (v.position >= v.end && !looped) {
    // Ended in an earlier batch: its first frame reads, steps, and drops the
    // value, and the voice is silent for the batch. The one step still counts:
    // a later retrigger sets only the whole position and keeps this fraction.
    const uint32_t fraction = uint32_t(v.position_fraction) + v.step_fraction;
    v.position_fraction = uint16_t(fraction);
    v.position += v.step_int + (fraction >> 16);
    return false;
  }
  // A looped voice at or past its end (an offset beyond the loop, a tone
  // portamento onto a shorter sample) reads there first: mix_lane's boundary
  // step handles its first frame.
  const CardState& c = p.music.card;
  lane.voice = &v;
  lane.bytes = bytes;
  lane.room = room;
  lane.volume = std::min(v.volume >> 8, 64);
  lane.row = c.volume_table[lane.volume].data();
  lane.pairs = c.pan_pairs[v.pan & 15].data();
  lane.left_pan = 15 - (v.pan & 15u);
  lane.right_pan = v.pan & 15u;
  lane.left_fixed = lane.left_pan == 0;
  lane.right_fixed = lane.right_pan == 0;
  lane.acc = uint64_t(v.position) << 16 | v.position_fraction;
  lane.step = uint64_t(v.step_int) << 16 | v.step_fraction;
  lane.limit = uint64_t(v.end) << 16;
  lane.looped = looped;
  return true;
}

// The channel sums of a batch: `left` alone in mono.
struct Sums {
  uint16_t* left;
  uint16_t* right;
};

// Adds one frame's value: in stereo its PanTable pair, less the fixed channels.
template <bool kStereo>
void add_value(const Lane& l, const Sums& s, uint32_t i, uint8_t value) {
  if (kStereo) {
    const uint32_t pair = l.pairs[value];
    if (!l.left_fixed) s.left[i] = uint16_t(s.left[i] + (pair & 0xFFFF));
    if (!l.right_fixed) s.right[i] = uint16_t(s.right[i] + (pair >> 16));
  } else {
    s.left[i] = uint16_t(s.left[i] + value);
  }
}

// Frames [i, i + n) of a lane, none reaching its end, one at a time through
// the tables: read, look up, step.
template <bool kStereo>
void run_tables(Lane& l, const Sums& s, uint32_t i, uint32_t n) {
  for (const uint32_t e = i + n; i < e; ++i, l.acc += l.step)
    add_value<kStereo>(l, s, i, l.value());
}

#if MP64_SB_SHUFFLES
bool have_shuffles() {
  static const bool yes = __builtin_cpu_supports("ssse3");
  return yes;
}

// ((x x c) >> 6) + 128 - 2c on eight 16-bit lanes: sb_volume_level. With c the
// voice's volume this is the VolumeTable lookup; with c a pan factor it is one
// half of the PanTable pair (the pan table applies the same formula to the value).
__attribute__((target("ssse3"))) inline __m128i level(__m128i x, __m128i c, __m128i base) {
  return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(x, c), 6), base);
}

// Adds eight 16-bit lanes to the sums at `at`.
__attribute__((target("ssse3"))) inline void add_to(uint16_t* at, __m128i v) {
  __m128i* p = reinterpret_cast<__m128i*>(at);
  _mm_storeu_si128(p, _mm_add_epi16(_mm_loadu_si128(p), v));
}

// Where a lane's values go: a channel's sums and the pan factor its values
// pass (64 passes them unchanged: ((x x 64) >> 6) + 128 - 128 = x; mono uses 64).
struct Channel {
  uint16_t* sums;
  uint32_t factor;
};

// The mixing rule for a run of frames below the end, eight or sixteen at once:
//   read the byte at each frame's position -> the offsets and the shuffle;
//   its VolumeTable value                  -> level(x, volume);
//   in stereo its PanTable pair            -> level(value, pan factor) per channel;
//   step the position                      -> acc += kGroup x step;
//   the first voice writes, the others add -> add_to (the sums start at the
//                                             silent voices' share).
// A lane's frames from frame i in groups of 16 or 8, as many whole groups as n
// holds, into kChannels (1 or 2) channels; returns the frames done. The bytes
// of kWindow frames (16, 8 or 4) come from one window: their offsets from the
// first one, ((acc & FFFFh) + k x step) >> 16, stay below 16, so one 16-byte
// load and one shuffle give them all; with windows of 4 frames a group of 8
// takes two. The lane's limit is at most 2^32: acc fits 32 bits and its high
// half is the byte offset.
template <uint32_t kWindow, int kChannels, bool kPan>
__attribute__((target("ssse3"))) uint32_t run_shuffled(Lane& l, Channel a, Channel b, uint32_t i,
                                                       uint32_t n) {
  const uint32_t step = uint32_t(l.step);
  uint32_t acc = uint32_t(l.acc);
  const __m128i zero = _mm_setzero_si128();
  const __m128i k0 = _mm_setr_epi32(0, int32_t(step), int32_t(2 * step), int32_t(3 * step));
  const __m128i k4 = _mm_add_epi32(k0, _mm_set1_epi32(int32_t(4 * step)));
  const __m128i k8 = _mm_add_epi32(k4, _mm_set1_epi32(int32_t(4 * step)));
  const __m128i k12 = _mm_add_epi32(k8, _mm_set1_epi32(int32_t(4 * step)));
  const bool scale = l.volume != 64;
  const __m128i vol = _mm_set1_epi16(int16_t(l.volume));
  const __m128i vol_base = _mm_set1_epi16(int16_t(sb_volume_level(l.volume, 0)));
  const bool scale_a = kPan && a.factor != 64, scale_b = kPan && b.factor != 64;
  const __m128i pan_a = _mm_set1_epi16(int16_t(a.factor));
  const __m128i pan_b = _mm_set1_epi16(int16_t(b.factor));
  const __m128i base_a = _mm_set1_epi16(int16_t(sb_volume_level(a.factor, 0)));
  const __m128i base_b = _mm_set1_epi16(int16_t(sb_volume_level(b.factor, 0)));
  const uint8_t* bytes = l.bytes;
  uint16_t* out_a = a.sums + i;
  uint16_t* out_b = b.sums + i;
  constexpr uint32_t kGroup = kWindow == 16 ? 16 : 8;
  uint32_t done = 0;
  for (; done + kGroup <= n; done += kGroup, acc += kGroup * step) {
    const __m128i frac = _mm_set1_epi32(int32_t(acc & 0xFFFF));
    const __m128i r0 = _mm_srli_epi32(_mm_add_epi32(frac, k0), 16);
    const __m128i r4 = _mm_srli_epi32(_mm_add_epi32(frac, k4), 16);
    __m128i offsets;
    if (kGroup == 16) {
      const __m128i r8 = _mm_srli_epi32(_mm_add_epi32(frac, k8), 16);
      const __m128i r12 = _mm_srli_epi32(_mm_add_epi32(frac, k12), 16);
      offsets = _mm_packus_epi16(_mm_packs_epi32(r0, r4), _mm_packs_epi32(r8, r12));
    } else if (kWindow == 8) {
      const __m128i r = _mm_packs_epi32(r0, r4);
      offsets = _mm_packus_epi16(r, r);
    } else {
      // Frames 4-7 from their own window: offsets from the fifth frame's byte.
      const __m128i frac4 = _mm_set1_epi32(int32_t((acc + 4 * step) & 0xFFFF));
      const __m128i r = _mm_packs_epi32(r0, _mm_srli_epi32(_mm_add_epi32(frac4, k0), 16));
      offsets = _mm_packus_epi16(r, r);
    }
    const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + (acc >> 16)));
    __m128i x = _mm_shuffle_epi8(window, offsets);
    if (kWindow == 4) {
      const __m128i second =
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + ((acc + 4 * step) >> 16)));
      // Bytes 0-3 from the first window's shuffle, 4-7 from the second's.
      x = _mm_unpacklo_epi32(x, _mm_srli_si128(_mm_shuffle_epi8(second, offsets), 4));
    }
    for (uint32_t half = 0; half < kGroup / 8; ++half) {
      const __m128i wide = half ? _mm_unpackhi_epi8(x, zero) : _mm_unpacklo_epi8(x, zero);
      const __m128i value = scale ? level(wide, vol, vol_base) : wide;
      const uint32_t at = done + 8 * half;
      add_to(out_a + at, scale_a ? level(value, pan_a, base_a) : value);
      if (kChannels == 2) add_to(out_b + at, scale_b ? level(value, pan_b, base_b) : value);
    }
  }
  l.acc = acc;
  return done;
}

bool have_avx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes;
}

// sb_volume_level on sixteen 16-bit lanes (see level).
__attribute__((target("avx2"))) inline __m256i level16(__m256i x, __m256i c, __m256i base) {
  return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(x, c), 6), base);
}

// Adds sixteen 16-bit lanes to the sums at `at`.
__attribute__((target("avx2"))) inline void add16_to(uint16_t* at, __m256i v) {
  __m256i* p = reinterpret_cast<__m256i*>(at);
  _mm256_storeu_si256(p, _mm256_add_epi16(_mm256_loadu_si256(p), v));
}

// kKeep + kKeepFrames - k starts k all-ones lanes followed by zeros: the
// frames of a partial group that count.
constexpr uint32_t kKeepFrames = 32;
alignas(32) constexpr int16_t kKeep[2 * kKeepFrames] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                        -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// Two 16-byte windows of the sample: `low` in the low half, `high` in the high one.
__attribute__((target("avx2"))) inline __m256i windows(const uint8_t* low, const uint8_t* high) {
  return _mm256_inserti128_si256(
      _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(low))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(high)), 1);
}

// The same mixing rule as run_shuffled, twice as wide: each 128-bit half of a
// shuffle has its own window, so one shuffle reads the bytes of two windows.
//   read the byte at each frame's position -> the offsets of both halves and
//                                             one shuffle (two for windows of 4);
//   its VolumeTable value                  -> level16(x, volume);
//   in stereo its PanTable pair            -> level16(value, pan factor) per channel;
//   step the position                      -> acc += kGroup x step;
//   the first voice writes, the others add -> add16_to.
// Windows of 16 frames give groups of 32 (halves at frames 0 and 16); windows
// of 8 groups of 16 (halves at 0 and 8); windows of 4 groups of 16 from four
// windows (0 and 8 in one shuffle, 4 and 12 in the other). The same bounds as
// run_shuffled: every window starts at a frame of the run.
template <uint32_t kWindow, int kChannels, bool kPan>
__attribute__((target("avx2"))) uint32_t run_wide(Lane& l, Channel a, Channel b, uint32_t i,
                                                  uint32_t n) {
  const uint32_t step = uint32_t(l.step);
  uint32_t acc = uint32_t(l.acc);
  constexpr uint32_t kGroup = kWindow == 16 ? 32 : 16;
  constexpr uint32_t kHalf = kGroup / 2;  // frames between the two halves' first windows
  const int32_t s = int32_t(step);
  // Frame k's offset in its window, 0-3 steps from the window's first frame.
  const __m256i k0 = _mm256_setr_epi32(0, s, 2 * s, 3 * s, 0, s, 2 * s, 3 * s);
  const __m256i k4 = _mm256_add_epi32(k0, _mm256_set1_epi32(4 * s));
  const __m256i k8 = _mm256_add_epi32(k4, _mm256_set1_epi32(4 * s));
  const __m256i k12 = _mm256_add_epi32(k8, _mm256_set1_epi32(4 * s));
  // Where each half's window starts, from the group's first frame.
  const int32_t h = int32_t(kHalf * step);
  const __m256i first = _mm256_setr_epi32(0, 0, 0, 0, h, h, h, h);
  const __m256i fourth = _mm256_add_epi32(first, _mm256_set1_epi32(4 * s));
  const __m256i fraction = _mm256_set1_epi32(0xFFFF);
  const bool scale = l.volume != 64;
  const __m256i vol = _mm256_set1_epi16(int16_t(l.volume));
  const __m256i vol_base = _mm256_set1_epi16(int16_t(sb_volume_level(l.volume, 0)));
  const bool scale_a = kPan && a.factor != 64, scale_b = kPan && b.factor != 64;
  const __m256i pan_a = _mm256_set1_epi16(int16_t(a.factor));
  const __m256i pan_b = _mm256_set1_epi16(int16_t(b.factor));
  const __m256i base_a = _mm256_set1_epi16(int16_t(sb_volume_level(a.factor, 0)));
  const __m256i base_b = _mm256_set1_epi16(int16_t(sb_volume_level(b.factor, 0)));
  const uint8_t* bytes = l.bytes;
  uint16_t* out_a = a.sums + i;
  uint16_t* out_b = b.sums + i;
  // The group at frame `done`, of which the first `keep` frames are the run's:
  // a window whose first frame lies beyond them reads at the group's first
  // frame instead (its bytes are not used), and their values add nothing.
  const auto group = [&](uint32_t done, uint32_t keep, bool partial)
      __attribute__((target("avx2"), always_inline)) {
    const auto window_at = [&](uint32_t frame) {
      return bytes + (frame < keep ? (acc + frame * step) >> 16 : acc >> 16);
    };
    const __m256i at = _mm256_set1_epi32(int32_t(acc));
    const __m256i frac = _mm256_and_si256(_mm256_add_epi32(at, first), fraction);
    const __m256i r0 = _mm256_srli_epi32(_mm256_add_epi32(frac, k0), 16);
    __m256i x;
    if (kWindow == 4) {
      // Frames 4-7 and 12-15 from the windows at frames 4 and 12.
      const __m256i frac4 = _mm256_and_si256(_mm256_add_epi32(at, fourth), fraction);
      const __m256i r4 = _mm256_srli_epi32(_mm256_add_epi32(frac4, k0), 16);
      const __m256i p = _mm256_packs_epi32(r0, r4);
      const __m256i offsets = _mm256_packus_epi16(p, p);
      const __m256i w0 = windows(window_at(0), window_at(8));
      const __m256i w4 = windows(window_at(4), window_at(12));
      // Bytes 0-3 of each half from the first pair's shuffle, 4-7 from the second's.
      x = _mm256_blend_epi32(_mm256_shuffle_epi8(w0, offsets), _mm256_shuffle_epi8(w4, offsets),
                             0x22);
    } else {
      const __m256i r4 = _mm256_srli_epi32(_mm256_add_epi32(frac, k4), 16);
      const __m256i w = windows(window_at(0), window_at(kHalf));
      if (kWindow == 16) {
        const __m256i r8 = _mm256_srli_epi32(_mm256_add_epi32(frac, k8), 16);
        const __m256i r12 = _mm256_srli_epi32(_mm256_add_epi32(frac, k12), 16);
        const __m256i offsets =
            _mm256_packus_epi16(_mm256_packs_epi32(r0, r4), _mm256_packs_epi32(r8, r12));
        x = _mm256_shuffle_epi8(w, offsets);  // the 32 frames' bytes in order
      } else {
        const __m256i p = _mm256_packs_epi32(r0, r4);
        x = _mm256_shuffle_epi8(w, _mm256_packus_epi16(p, p));
      }
    }
    if (kWindow != 16) {
      // Frames 0-7 sit in bytes 0-7, frames 8-15 in bytes 16-23: bring them together.
      x = _mm256_permute4x64_epi64(x, 0x08);
    }
    for (uint32_t half = 0; half < kGroup / 16; ++half) {
      const __m256i wide =
          _mm256_cvtepu8_epi16(half ? _mm256_extracti128_si256(x, 1) : _mm256_castsi256_si128(x));
      const __m256i value = scale ? level16(wide, vol, vol_base) : wide;
      const uint32_t to = done + 16 * half;
      __m256i value_a = scale_a ? level16(value, pan_a, base_a) : value;
      __m256i value_b = scale_b ? level16(value, pan_b, base_b) : value;
      if (partial) {
        const __m256i kept = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(kKeep + kKeepFrames - keep + 16 * half));
        value_a = _mm256_and_si256(value_a, kept);
        value_b = _mm256_and_si256(value_b, kept);
      }
      add16_to(out_a + to, value_a);
      if (kChannels == 2) add16_to(out_b + to, value_b);
    }
  };
  uint32_t done = 0;
  for (; done + kGroup <= n; done += kGroup, acc += kGroup * step) group(done, kGroup, false);
  if (done < n) {
    // The last frames as one partial group; the sums have room for all of it.
    group(done, n - done, true);
    acc += (n - done) * step;
    done = n;
  }
  l.acc = acc;
  return done;
}

// A lane's frames through one kernel, its channels as the pan leaves them.
template <template <uint32_t, int, bool> class Kernel, uint32_t kWindow>
uint32_t run_channels(Lane& l, const Sums& s, bool stereo, uint32_t i, uint32_t n) {
  if (!stereo) return Kernel<kWindow, 1, false>::run(l, {s.left, 64}, {s.left, 64}, i, n);
  const Channel left{s.left, sb_pan_factor(l.left_pan)};
  const Channel right{s.right, sb_pan_factor(l.right_pan)};
  if (l.left_fixed) return Kernel<kWindow, 1, true>::run(l, right, right, i, n);
  if (l.right_fixed) return Kernel<kWindow, 1, true>::run(l, left, left, i, n);
  return Kernel<kWindow, 2, true>::run(l, left, right, i, n);
}

template <uint32_t kWindow, int kChannels, bool kPan>
struct Shuffled {
  static uint32_t run(Lane& l, Channel a, Channel b, uint32_t i, uint32_t n) {
    return run_shuffled<kWindow, kChannels, kPan>(l, a, b, i, n);
  }
};

template <uint32_t kWindow, int kChannels, bool kPan>
struct Wide {
  static uint32_t run(Lane& l, Channel a, Channel b, uint32_t i, uint32_t n) {
    return run_wide<kWindow, kChannels, kPan>(l, a, b, i, n);
  }
};

// Frames [i, i + n) in the widest window the step allows: all of them in AVX2
// groups (the last one partial) where the processor has them, else as many as
// SSSE3 groups take; returns the frames done.
template <uint32_t kWindow>
uint32_t run_windows(Lane& l, const Sums& s, bool stereo, uint32_t i, uint32_t n) {
  if (have_avx2()) return run_channels<Wide, kWindow>(l, s, stereo, i, n);
  return run_channels<Shuffled, kWindow>(l, s, stereo, i, n);
}
#endif

// Frames [i, i + n) of a lane, none reaching its end: the widest window the
// step allows, then the rest one frame at a time through the tables.
template <bool kStereo>
void run(Lane& l, const Sums& s, uint32_t i, uint32_t n) {
#if MP64_SB_SHUFFLES
  // The shuffles need the lane's offsets in 32 bits and 16 bytes readable after
  // any byte the lane can reach.
  if (n >= 8 && l.limit <= (uint64_t(1) << 32) && uint64_t(l.limit >> 16) + 16 <= l.room &&
      have_shuffles()) {
    uint32_t done = 0;
    // The last frame of a window is at most FFFFh + (kWindow - 1) x step past
    // its first byte, which must be less than 16 bytes.
    if (0xFFFF + 15 * l.step < 16 * 0x10000)
      done = run_windows<16>(l, s, kStereo, i, n);
    else if (0xFFFF + 7 * l.step < 16 * 0x10000)
      done = run_windows<8>(l, s, kStereo, i, n);
    else if (0xFFFF + 3 * l.step < 16 * 0x10000)
      done = run_windows<4>(l, s, kStereo, i, n);
    i += done;
    n -= done;
  }
#endif
  run_tables<kStereo>(l, s, i, n);
}

// A lane over the batch: runs of frames that stay below the end, each followed
// by the boundary frame whose step reaches the end. That frame keeps the rule's
// order: the byte at the position is read first, then the step, then the end
// rules: a loop keeps the value and wraps; an unlooped sample drops it and gives
// silence (128) for the rest of the batch.
template <bool kStereo>
void mix_lane(Lane& l, const Sums& s, uint32_t frames) {
  uint32_t i = 0;
  while (i < frames) {
    const uint32_t n = l.frames_free(frames - i);
    run<kStereo>(l, s, i, n);
    i += n;
    if (i == frames) break;
    const uint8_t value = l.value_anywhere();
    l.acc += l.step;
    if (l.acc >= l.limit) {
      if (!l.looped) {
        // Ended: the stored position stays beyond the end; silence from here on.
        l.store();
        for (uint32_t j = i; j < frames; ++j) {
          if (!l.left_fixed) s.left[j] = uint16_t(s.left[j] + kSilence);
          if (kStereo && !l.right_fixed) s.right[j] = uint16_t(s.right[j] + kSilence);
        }
        return;
      }
      l.acc = uint64_t(wrap(uint32_t(l.acc >> 16), l.voice->end, l.voice->loop_length)) << 16 |
              (l.acc & 0xFFFF);
    }
    add_value<kStereo>(l, s, i, value);
    ++i;
  }
  l.store();
}

template <bool kStereo, class Word>
void mix_all(Program& p, Word* out, uint32_t frames) {
  // Room after the last frame for a partial group's 32 words (which add 0 there).
  std::array<uint16_t, kMixWords + 32> left, right;
  const Sums s{left.data(), right.data()};
  const uint8_t n = std::min<uint8_t>(p.music.player.voice_count, kVoices);
  std::array<Lane, kVoices> lanes{};
  uint32_t used = 0;
  // What the silent voices, and the voices' fixed channels, add to every frame.
  uint16_t base_left = 0, base_right = 0;
  for (uint8_t v = 0; v < n; ++v) {
    Lane& lane = lanes[used];
    if (!make_lane(p, p.music.voices[v], lane)) {
      base_left = uint16_t(base_left + kSilence);
      base_right = uint16_t(base_right + kSilence);
      continue;
    }
    if (!kStereo) lane.left_fixed = lane.right_fixed = false;
    if (lane.left_fixed) base_left = uint16_t(base_left + kSilence);
    if (lane.right_fixed) base_right = uint16_t(base_right + kSilence);
    ++used;
  }
  std::fill_n(left.begin(), frames, base_left);
  if (kStereo) std::fill_n(right.begin(), frames, base_right);
  for (uint32_t k = 0; k < used; ++k) mix_lane<kStereo>(lanes[k], s, frames);
  for (uint32_t f = 0; f < frames; ++f)
    out[f] = kStereo ? Word(left[f] | uint32_t(right[f]) << 16) : Word(left[f]);
}

}  // namespace

void sb_mix(Program& p, uint32_t frames) {
  CardState& c = p.music.card;
  const bool stereo = p.music.player.stereo;
  const uint32_t capacity = stereo ? kMixWords / 2 : kMixWords;
  if (c.mix_fill >= capacity) return;
  frames = std::min(frames, capacity - c.mix_fill);
  if (frames == 0) return;  // no frame: no voice reads or steps
  if (stereo)
    mix_all<true>(p, c.mix_pairs.data() + c.mix_fill, frames);
  else
    mix_all<false>(p, c.mix_buffer.data() + c.mix_fill, frames);
  c.mix_fill += frames;
}

void sb_finish_half(Program& p) {
  CardState& c = p.music.card;
  const uint32_t voices = std::min<uint8_t>(p.music.player.voice_count, kVoices);
  // Frames a short call left unmixed are all-silent voices: the table's centre.
  uint8_t* half = p.m.mem.ram() + next_half_address(p);
  const auto& table = c.output_table;
  if (p.music.player.stereo) {
    const uint32_t centre = voices * 128 | (voices * 128) << 16;
    std::fill(c.mix_pairs.begin() + std::min<uint32_t>(c.mix_fill, 512), c.mix_pairs.end(), centre);
    for (uint32_t f = 0; f < 512; ++f) {
      half[2 * f] = table[c.mix_pairs[f] & 0x1FFF];
      half[2 * f + 1] = table[(c.mix_pairs[f] >> 16) & 0x1FFF];
    }
  } else {
    std::fill(c.mix_buffer.begin() + std::min<uint32_t>(c.mix_fill, kMixWords), c.mix_buffer.end(),
              uint16_t(voices * 128));
    for (uint32_t w = 0; w < kMixWords; ++w) half[w] = table[c.mix_buffer[w] & 0x1FFF];
  }
  c.mix_fill = 0;
}

}  // namespace music
