// SPDX-License-Identifier: MIT
// For each frame of a sounding voice: read the byte at the position (the low 16
// bits of it, from the sample's start), look it up in the volume row, step the
// position by the 16.16 step, and only then apply the end rules: a looped
// sample subtracts the loop length until the position is below the end and
// keeps the value; an unlooped one drops the value and is silent (128) for the
// rest of the batch. Positions are 32-bit numbers, as in the voice record.
//
// The mends the mixer keeps are here too: volumes above 64 play as 64; a loop
// of length 0 or longer than the play end plays as unlooped; a sample whose
// bytes do not lie in memory is silent and does not move; a byte beyond the
// end of memory reads as 80h.
#include "tests/sound/sb_mix_reference.h"

#include <algorithm>

#include "music/sb_output.h"
#include "music/sb_tables.h"

namespace sound_test {

namespace {

constexpr uint16_t kSilence = 128;

struct Frame {
  uint16_t first = 0, second = 0;
};

// The sample's first byte in memory, or -1 when the voice has no bytes to play.
int64_t sample_start(const Program& p, const music::VoiceState& v) {
  const music::ModuleImage& im = p.music.player.module;
  const uint64_t start = uint64_t(v.sample) << 4;
  if (!im.present || start >= im.size) return -1;
  const uint64_t first = im.base + start;
  if (first + std::min<uint32_t>(v.end, 0x10000) > pc::Memory::kSize) return -1;
  return int64_t(first);
}

// Adds one voice's frames to `out`; `first_voice` writes instead of adding.
void mix_voice(Program& p, music::VoiceState& v, bool stereo, Frame* out, uint32_t frames,
               bool first_voice) {
  const music::CardState& c = p.music.card;
  const int64_t first = (v.position == music::kVoiceOff || (v.setting & music::kSettingMuted))
                            ? -1
                            : sample_start(p, v);
  const auto& row = c.volume_table[std::min(v.volume >> 8, 64)];
  const bool looped = (v.sample_flags & 1) && v.loop_length > 0 && v.loop_length <= v.end;
  bool ended = first < 0;
  for (uint32_t f = 0; f < frames; ++f) {
    Frame add{kSilence, kSilence};
    if (!ended) {
      const uint64_t at = uint64_t(first) + (v.position & 0xFFFF);
      const uint8_t byte = at < pc::Memory::kSize ? p.m.mem.ram()[at] : 0x80;
      const uint8_t value = row[byte];
      const uint32_t fraction = uint32_t(v.position_fraction) + v.step_fraction;
      v.position_fraction = uint16_t(fraction);
      v.position += v.step_int + (fraction >> 16);
      if (v.position >= v.end) {
        if (looped) {
          while (v.position >= v.end) v.position -= v.loop_length;
        } else {
          ended = true;
        }
      }
      if (!ended) {
        if (stereo) {
          const uint32_t pan = v.pan & 15u;
          add = {music::sb_pan_level(15 - pan, value), music::sb_pan_level(pan, value)};
        } else {
          add = {value, 0};
        }
      }
    }
    if (first_voice) {
      out[f] = add;
    } else {
      out[f].first = uint16_t(out[f].first + add.first);
      out[f].second = uint16_t(out[f].second + add.second);
    }
  }
}

}  // namespace

void reference_mix(Program& p, uint32_t frames) {
  music::CardState& c = p.music.card;
  const bool stereo = p.music.player.stereo;
  const uint32_t capacity = stereo ? music::kMixWords / 2 : music::kMixWords;
  if (c.mix_fill >= capacity) return;
  frames = std::min(frames, capacity - c.mix_fill);
  Frame out[music::kMixWords];
  const uint32_t voices = std::min<uint32_t>(p.music.player.voice_count, music::kVoices);
  // With no voice at all the words are 0 (nothing writes them).
  std::fill_n(out, frames, Frame{});
  for (uint32_t v = 0; v < voices; ++v)
    mix_voice(p, p.music.voices[v], stereo, out, frames, v == 0);
  for (uint32_t f = 0; f < frames; ++f) {
    if (stereo)
      c.mix_pairs[c.mix_fill + f] = out[f].first | uint32_t(out[f].second) << 16;
    else
      c.mix_buffer[c.mix_fill + f] = out[f].first;
  }
  c.mix_fill += frames;
}

}  // namespace sound_test
