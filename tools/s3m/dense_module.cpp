// SPDX-License-Identifier: MIT
#include "tools/s3m/dense_module.h"

#include "tools/s3m/s3m_writer.h"

namespace s3m {

// Builds a fixed module in memory and returns it as S3M bytes from write_s3m. Four square-wave
// instruments of growing length and period are made first, the second and fourth looped; four
// patterns of 64 rows by 16 channels then refer to them by 1-based number.
std::vector<uint8_t> dense_benchmark_module() {
  s3m::Module m;
  m.channels = s3m::Module::default_channels(16);
  m.speed = 6;
  m.tempo = 125;
  for (int i = 0; i < 4; ++i) {
    s3m::Sample s;
    s.data = s3m::square_wave(8000 + 1000 * uint32_t(i), 16 + 8 * uint32_t(i));
    s.looped = i % 2 == 1;
    s.loop_begin = 1000;
    s.loop_end = uint32_t(s.data.size());
    m.instruments.push_back(s);
  }
  // The per-tick effects, in turn: slides, portamentos, vibratos, arpeggio,
  // retrigger, tremolo, tremor.
  const char effects[] = "DEFGHJKLQRUI";
  const uint8_t infos[] = {0x04, 0x02, 0x02, 0x08, 0x46, 0x37, 0x02, 0x03, 0x42, 0x44, 0x38, 0x21};
  for (int p = 0; p < 4; ++p) {
    s3m::Pattern pat;
    for (uint8_t row = 0; row < 64; ++row) {
      for (uint8_t ch = 0; ch < 16; ++ch) {
        // Picks the effect letter and its info byte by the same index, so both arrays must keep
        // twelve entries in step. Row 5, channel 9, pattern 1 gives 15 % 12 = 3: G with 0x08.
        const int k = (row + ch + p) % 12;
        pat.cells.push_back({.row = row,
                             .channel = ch,
                             .note = s3m::note(3 + (row + ch) % 4, (row * 5 + ch) % 12),
                             .instrument = uint8_t(1 + (ch + p) % 4),
                             .volume = uint8_t(20 + ch * 2),
                             .effect = s3m::effect(effects[k]),
                             .info = infos[k]});
      }
    }
    m.patterns.push_back(pat);
    m.orders.push_back(uint8_t(p));
  }
  return s3m::write_s3m(m);
}

}  // namespace s3m
