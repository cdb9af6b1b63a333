// SPDX-License-Identifier: MIT
#include "music/sb_mixer.h"

#include <algorithm>
#include <array>

#include "music/sb_output.h"

namespace music {

namespace {

// The sample's bytes for the mixer, or null when the voice is silent for the
// batch. The byte offset is the low 16 bits of the position.
const uint8_t* sample_bytes(const Program& p, const VoiceState& v) {
  const ModuleImage& im = p.music.player.module;
  const uint32_t start = v.sample << 4;
  if (!im.present || start >= im.size) return nullptr;
  // The reads stay below start + min(end, 65536), which must lie in memory.
  const uint64_t last = uint64_t(im.base) + start + std::min<uint32_t>(v.end, 0x10000);
  if (last > pc::Memory::kSize) return nullptr;
  return p.m.mem.ram() + im.base + start;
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

// Frames that can be mixed from `acc` before a step reaches `limit` (both
// 16.16): the frame whose step reaches it is not among them.
uint32_t frames_before(uint64_t acc, uint64_t limit, uint64_t step, uint32_t most) {
  if (acc >= limit) return 0;
  if (step == 0) return most;
  const uint64_t n = (limit - 1 - acc) / step;
  return n < most ? uint32_t(n) : most;
}

// Adds (or, for the first voice, writes) n frames without a boundary check.
template <bool kStereo, bool kFirst>
uint64_t run(const uint8_t* bytes, const uint8_t* row, const std::array<std::array<uint16_t, 2>, 256>& pans,
             uint64_t acc, uint64_t step, uint16_t* out, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t value = row[bytes[(acc >> 16) & 0xFFFF]];
    acc += step;
    if (kStereo) {
      const auto& pair = pans[value];
      out[2 * i] = uint16_t((kFirst ? 0 : out[2 * i]) + pair[0]);
      out[2 * i + 1] = uint16_t((kFirst ? 0 : out[2 * i + 1]) + pair[1]);
    } else {
      out[i] = uint16_t((kFirst ? 0 : out[i]) + value);
    }
  }
  return acc;
}

template <bool kStereo, bool kFirst>
void mix_voice(Program& p, VoiceState& v, uint16_t* out, uint32_t frames) {
  constexpr uint32_t kWords = kStereo ? 2 : 1;
  CardState& c = p.music.card;
  const uint8_t* bytes = nullptr;
  const bool looped = (v.sample_flags & 1) && v.loop_length > 0 && v.loop_length <= v.end;
  if (v.position != kVoiceOff && !(v.setting & kSettingMuted)) {
    bytes = sample_bytes(p, v);
    // A looped voice that starts beyond its end (a sample offset) enters its loop.
    if (bytes && v.position >= v.end) {
      if (looped)
        v.position = wrap(v.position, v.end, v.loop_length);
      else
        bytes = nullptr;
    }
  }
  uint32_t i = 0;
  if (bytes) {
    const uint8_t* row = c.volume_table[std::min(v.volume >> 8, 64)].data();
    const auto& pans = c.pan_table[v.pan & 15];
    // Position and fraction as one 16.16 number; the step likewise.
    uint64_t acc = uint64_t(v.position) << 16 | v.position_fraction;
    const uint64_t step = uint64_t(v.step_int) << 16 | v.step_fraction;
    const uint64_t limit = uint64_t(v.end) << 16;
    while (i < frames) {
      // The frames whose step stays below the end need no check.
      const uint32_t n = frames_before(acc, limit, step, frames - i);
      acc = run<kStereo, kFirst>(bytes, row, pans, acc, step, out + i * kWords, n);
      i += n;
      if (i == frames) break;
      // This frame's step reaches the end: a loop keeps its value and wraps,
      // an unlooped sample drops it and falls silent.
      const uint8_t value = row[bytes[(acc >> 16) & 0xFFFF]];
      acc += step;
      if (!looped) break;
      const uint64_t wrapped = wrap(uint32_t(acc >> 16), v.end, v.loop_length);
      acc = wrapped << 16 | (acc & 0xFFFF);
      if (kStereo) {
        const auto& pair = pans[value];
        out[2 * i] = uint16_t((kFirst ? 0 : out[2 * i]) + pair[0]);
        out[2 * i + 1] = uint16_t((kFirst ? 0 : out[2 * i + 1]) + pair[1]);
      } else {
        out[i] = uint16_t((kFirst ? 0 : out[i]) + value);
      }
      ++i;
    }
    v.position = uint32_t(acc >> 16);
    v.position_fraction = uint16_t(acc);
  }
  for (uint32_t w = i * kWords; w < frames * kWords; ++w) out[w] = uint16_t((kFirst ? 0 : out[w]) + 128);
}

template <bool kStereo>
void mix_all(Program& p, uint16_t* out, uint32_t frames) {
  const uint8_t n = std::min<uint8_t>(p.music.player.voice_count, kVoices);
  if (n == 0) {
    std::fill_n(out, frames * (kStereo ? 2 : 1), uint16_t(0));
    return;
  }
  mix_voice<kStereo, true>(p, p.music.voices[0], out, frames);
  for (uint8_t v = 1; v < n; ++v) mix_voice<kStereo, false>(p, p.music.voices[v], out, frames);
}

}  // namespace

void sb_mix(Program& p, uint32_t frames) {
  CardState& c = p.music.card;
  const bool stereo = p.music.player.stereo;
  const uint32_t capacity = stereo ? kMixWords / 2 : kMixWords;
  if (c.mix_fill >= capacity) return;
  frames = std::min(frames, capacity - c.mix_fill);
  if (stereo)
    mix_all<true>(p, c.mix_buffer.data() + 2 * c.mix_fill, frames);
  else
    mix_all<false>(p, c.mix_buffer.data() + c.mix_fill, frames);
  c.mix_fill += frames;
}

void sb_finish_half(Program& p) {
  CardState& c = p.music.card;
  const uint32_t filled = p.music.player.stereo ? 2 * c.mix_fill : c.mix_fill;
  // Frames a short call left unmixed are all-silent voices: the table's centre.
  const uint16_t centre = uint16_t(std::min<uint8_t>(p.music.player.voice_count, kVoices) * 128);
  std::fill(c.mix_buffer.begin() + std::min<uint32_t>(filled, kMixWords), c.mix_buffer.end(), centre);
  uint8_t* half = p.m.mem.ram() + next_half_address(p);
  for (uint32_t w = 0; w < kMixWords; ++w) half[w] = c.output_table[c.mix_buffer[w] & 0x1FFF];
  c.mix_fill = 0;
}

}  // namespace music
