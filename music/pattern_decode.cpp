// SPDX-License-Identifier: MIT
#include "music/pattern_decode.h"

#include "music/module_image.h"

namespace music {

void decode_pattern(Program& p, uint8_t n) {
  PatternBuffer& buf = p.music.pattern;
  // Packed data names just the cells it fills, so the buffer is emptied first; otherwise cells of
  // the previous pattern would survive, also after the early returns.
  buf.fill(PatternCell{});
  uint32_t at = pattern_data(p, n);
  if (at == 0) return;
  uint32_t pos = at + 2;  // the packed length is not used
  for (uint32_t row = 0; row < kRowsPerPattern; ++row) {
    for (;;) {
      if (!image_has(p, pos, 1)) return;  // the file ends: every later row is empty
      uint8_t b = image_u8(p, pos++);
      if (b == 0) break;  // end of this row
      // For b = E3h (channel 3, all three flag bits) need is 2 + 1 + 2 = 5. Checking the total
      // before touching the cell keeps a cut-off cell from being half stored.
      uint32_t need = ((b & 32) ? 2 : 0) + ((b & 64) ? 1 : 0) + ((b & 128) ? 2 : 0);
      if (!image_has(p, pos, need)) return;
      // The 5-bit channel keeps the index within 31 x 64 + 63 = 2047, the last element.
      PatternCell& cell = buf[(b & 31) * kRowsPerPattern + row];
      if (b & 32) {
        cell.note = image_u8(p, pos++);
        uint8_t instrument = image_u8(p, pos++);
        cell.instrument = instrument == 0 ? 255 : instrument;
      }
      if (b & 64) cell.volume = image_u8(p, pos++);
      if (b & 128) {
        cell.effect = image_u8(p, pos++);
        cell.info = image_u8(p, pos++);
      }
    }
  }
}

PatternCell pattern_cell(const Program& p, uint32_t channel, uint32_t row) {
  if (channel >= kChannels || row >= kRowsPerPattern) return PatternCell{};
  return p.music.pattern[channel * kRowsPerPattern + row];
}

}  // namespace music
