// SPDX-License-Identifier: MIT
// The voices are summed four at a time: between two boundary events (a
// sample's end or loop point) a group's frames need no checks, and each frame
// of the group is one add to the MixBuffer. Integer sums in any order give
// the words that voice-by-voice adding gives.
#include "music/sb_mixer.h"

#include <algorithm>
#include <array>

#include "music/sb_output.h"

namespace music {

namespace {

constexpr uint32_t kLanes = 4;
constexpr uint64_t kNoLimit = ~uint64_t(0);

// What a lane without a voice reads: nothing, for ever.
const uint8_t kZeroSample[1] = {0};
const std::array<uint8_t, 256> kZeroRow{};
const std::array<uint32_t, 256> kZeroPairs{};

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

// One voice being mixed: position and step as 16.16 numbers.
struct Lane {
  VoiceState* voice = nullptr;  // null: an empty lane
  const uint8_t* bytes = kZeroSample;
  const uint8_t* row = kZeroRow.data();
  const uint32_t* pairs = kZeroPairs.data();
  uint64_t acc = 0, step = 0, limit = kNoLimit;
  bool looped = false;

  // Frames before the one whose step reaches the end (at most `most`).
  uint32_t frames_free(uint32_t most) const {
    if (acc >= limit) return 0;
    if (step == 0) return most;
    const uint64_t n = (limit - 1 - acc) / step;
    return n < most ? uint32_t(n) : most;
  }
  uint8_t value() const { return row[bytes[(acc >> 16) & 0xFFFF]]; }
};

// A lane for the voice, or false when the voice is silent for the batch.
bool make_lane(Program& p, VoiceState& v, Lane& lane) {
  if (v.position == kVoiceOff || (v.setting & kSettingMuted)) return false;
  const uint8_t* bytes = sample_bytes(p, v);
  if (!bytes) return false;
  const bool looped = (v.sample_flags & 1) && v.loop_length > 0 && v.loop_length <= v.end;
  if (v.position >= v.end) {
    if (!looped) return false;  // past its end: silent, the position stays
    v.position = wrap(v.position, v.end, v.loop_length);  // a sample offset beyond a loop's end
  }
  CardState& c = p.music.card;
  lane.voice = &v;
  lane.bytes = bytes;
  lane.row = c.volume_table[std::min(v.volume >> 8, 64)].data();
  lane.pairs = c.pan_pairs[v.pan & 15].data();
  lane.acc = uint64_t(v.position) << 16 | v.position_fraction;
  lane.step = uint64_t(v.step_int) << 16 | v.step_fraction;
  lane.limit = uint64_t(v.end) << 16;
  lane.looped = looped;
  return true;
}

template <bool kStereo>
uint32_t lane_word(const Lane& l) {
  const uint8_t value = l.value();
  return kStereo ? l.pairs[value] : value;
}

// n frames of four lanes, none reaching its end.
template <bool kStereo, class Word>
void run(Lane* l, Word* out, uint32_t n) {
  uint64_t a0 = l[0].acc, a1 = l[1].acc, a2 = l[2].acc, a3 = l[3].acc;
  const uint64_t s0 = l[0].step, s1 = l[1].step, s2 = l[2].step, s3 = l[3].step;
  const uint8_t *b0 = l[0].bytes, *b1 = l[1].bytes, *b2 = l[2].bytes, *b3 = l[3].bytes;
  const uint8_t *r0 = l[0].row, *r1 = l[1].row, *r2 = l[2].row, *r3 = l[3].row;
  if (kStereo) {
    const uint32_t *p0 = l[0].pairs, *p1 = l[1].pairs, *p2 = l[2].pairs, *p3 = l[3].pairs;
    for (uint32_t i = 0; i < n; ++i) {
      out[i] = Word(out[i] + p0[r0[b0[(a0 >> 16) & 0xFFFF]]] + p1[r1[b1[(a1 >> 16) & 0xFFFF]]] +
                    p2[r2[b2[(a2 >> 16) & 0xFFFF]]] + p3[r3[b3[(a3 >> 16) & 0xFFFF]]]);
      a0 += s0, a1 += s1, a2 += s2, a3 += s3;
    }
  } else {
    for (uint32_t i = 0; i < n; ++i) {
      out[i] = Word(out[i] + r0[b0[(a0 >> 16) & 0xFFFF]] + r1[b1[(a1 >> 16) & 0xFFFF]] +
                    r2[b2[(a2 >> 16) & 0xFFFF]] + r3[b3[(a3 >> 16) & 0xFFFF]]);
      a0 += s0, a1 += s1, a2 += s2, a3 += s3;
    }
  }
  l[0].acc = a0, l[1].acc = a1, l[2].acc = a2, l[3].acc = a3;
}

// Up to four lanes over the batch. A frame whose step takes a lane to its end
// is mixed alone: a loop keeps the value and wraps; an unlooped sample drops
// it and gives silence (128) for the rest of the batch.
template <bool kStereo, class Word>
void mix_group(Lane* l, Word* out, uint32_t frames, Word silence) {
  uint32_t i = 0;
  while (i < frames) {
    uint32_t n = frames - i;
    for (uint32_t k = 0; k < kLanes; ++k) n = std::min(n, l[k].frames_free(n));
    run<kStereo>(l, out + i, n);
    i += n;
    if (i == frames) break;
    Word sum = 0;
    for (uint32_t k = 0; k < kLanes; ++k) {
      Lane& lane = l[k];
      const uint32_t word = lane_word<kStereo>(lane);
      lane.acc += lane.step;
      if (lane.acc < lane.limit) {
        sum = Word(sum + word);
      } else if (lane.looped) {
        lane.acc =
            uint64_t(wrap(uint32_t(lane.acc >> 16), lane.voice->end, lane.voice->loop_length))
                << 16 |
            (lane.acc & 0xFFFF);
        sum = Word(sum + word);
      } else {
        // Ended: the stored position stays beyond the end; silence from here on.
        lane.voice->position = uint32_t(lane.acc >> 16);
        lane.voice->position_fraction = uint16_t(lane.acc);
        for (uint32_t j = i; j < frames; ++j) out[j] = Word(out[j] + silence);
        lane = Lane{};
      }
    }
    out[i] = Word(out[i] + sum);
    ++i;
  }
}

template <bool kStereo, class Word>
void mix_all(Program& p, Word* out, uint32_t frames) {
  const Word silence = kStereo ? Word(128 | 128 << 16) : Word(128);
  const uint8_t n = std::min<uint8_t>(p.music.player.voice_count, kVoices);
  std::array<Lane, kVoices + kLanes> lanes{};
  uint32_t used = 0;
  Word base = 0;  // what the silent voices add to every frame
  for (uint8_t v = 0; v < n; ++v) {
    if (make_lane(p, p.music.voices[v], lanes[used]))
      ++used;
    else
      base = Word(base + silence);
  }
  std::fill_n(out, frames, base);  // the first contribution writes, the others add
  for (uint32_t g = 0; g < used; g += kLanes) mix_group<kStereo>(&lanes[g], out, frames, silence);
  for (uint32_t k = 0; k < used; ++k) {
    const Lane& lane = lanes[k];
    if (!lane.voice) continue;  // ended in the batch: stored already
    lane.voice->position = uint32_t(lane.acc >> 16);
    lane.voice->position_fraction = uint16_t(lane.acc);
  }
}

}  // namespace

void sb_mix(Program& p, uint32_t frames) {
  CardState& c = p.music.card;
  const bool stereo = p.music.player.stereo;
  const uint32_t capacity = stereo ? kMixWords / 2 : kMixWords;
  if (c.mix_fill >= capacity) return;
  frames = std::min(frames, capacity - c.mix_fill);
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
