// SPDX-License-Identifier: MIT
#include "music/sb_tables.h"

#include <algorithm>

namespace music {

// Precomputes the lookups that turn voice samples into card output, so that mixing needs no
// multiplication. The volume and pan tables scale single samples; the output table maps a sum of
// voices to one unsigned byte. That last table depends on the player's volumes and voice count
// through output_gain and output_window, and must be rebuilt when they change.
const std::array<uint8_t, 33> AmpByVoices = {0,  2,  4,  7,  10, 12, 14, 15, 16, 16, 16,
                                             17, 17, 17, 17, 18, 18, 18, 18, 18, 19, 19,
                                             19, 19, 19, 19, 20, 20, 20, 20, 20, 20, 20};

namespace {

// Shadow voices (setting bit 6) among the 32 records whose setting has bit 5
// clear: an unused record (255) is not one.
uint32_t counted_shadow_voices(const Program& p) {
  uint32_t n = 0;
  for (const VoiceState& v : p.music.voices)
    if ((v.setting & kSettingShadow) && !(v.setting & 0x20)) ++n;
  return n;
}

}  // namespace

void build_volume_table(CardState& c) {
  for (uint32_t v = 0; v <= 64; ++v)
    for (uint32_t b = 0; b < 256; ++b) c.volume_table[v][b] = sb_volume_level(v, b);
}

void build_pan_table(CardState& c) {
  for (uint32_t pan = 0; pan < 16; ++pan)
    for (uint32_t b = 0; b < 256; ++b) {
      // Both channels share one word: pan 0 puts level 15 in the low half and level 0 in the high
      // half.
      c.pan_pairs[pan][b] = uint32_t(sb_pan_level(15 - pan, b)) | uint32_t(sb_pan_level(pan, b))
                                                                      << 16;
    }
}

// Mono with master 48, global 64 and 4 voices: 48 * 64 >> 6 = 48, then 48 * 10 >> 4 = 30. Each
// shift truncates, so the order of steps matters.
uint16_t output_gain(const Program& p) {
  const PlayerState& s = p.music.player;
  uint16_t a = uint16_t(s.master_volume & 0x7F);
  if (s.stereo) {
    a = uint16_t(a + 2 * counted_shadow_voices(p));
    a = uint16_t((a * 11) >> 3);
  }
  a = uint16_t((a * s.global_volume) >> 6);
  a = uint16_t((a * AmpByVoices[std::min<uint8_t>(s.voice_count, 32)]) >> 4);
  return a;
}

// The range of sums spread over 0 to 255, centred on silence (128 per voice). Four voices at gain
// 30 give width 546, lo 239, hi 785, and the silent sum 512 maps to 128. A gain below 16 makes lo
// negative.
OutputWindow output_window(uint8_t voice_count, uint16_t gain) {
  OutputWindow w;
  if (gain == 0) return w;
  w.width = (uint32_t(voice_count) * 4096) / gain;
  const int32_t span = int32_t(voice_count) * 256 - int32_t(w.width);
  w.lo = span >= 0 ? span / 2 : -((1 - span) / 2);  // halved towards minus infinity
  w.hi = w.lo + int32_t(w.width);
  return w;
}

void build_output_table(Program& p) {
  std::array<uint8_t, 8192>& t = p.music.card.output_table;
  const uint16_t gain = output_gain(p);
  if (gain == 0) {
    t.fill(128);
    return;
  }
  const OutputWindow w = output_window(p.music.player.voice_count, gain);
  for (int32_t s = 0; s < 8192; ++s) {
    if (s < w.lo)
      t[size_t(s)] = 0;
    else if (s >= w.hi)
      t[size_t(s)] = 255;
    else  // w.width > 0 here: lo <= s < hi
      t[size_t(s)] = uint8_t((int64_t(s - w.lo) * 256) / int32_t(w.width));
  }
}

}  // namespace music
