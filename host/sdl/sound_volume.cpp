// SPDX-License-Identifier: MIT
#include "host/sdl/sound_volume.h"

#include <algorithm>

namespace host {

// Scales by integer arithmetic that rounds towards the midpoint: at 50 percent a 16-bit -3 becomes
// -1, and an 8-bit 100, which is 28 below 128, becomes 114.
void scale_samples(const pc::AudioFormat& format, uint8_t* data, size_t bytes, int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent == 100) return;
  if (format.bits == 16) {
    for (size_t i = 0; i + 1 < bytes; i += 2) {
      const int v = int16_t(uint16_t(data[i] | data[i + 1] << 8));
      const auto out = uint16_t(int16_t(v * percent / 100));
      data[i] = uint8_t(out);
      data[i + 1] = uint8_t(out >> 8);
    }
    return;
  }
  for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(128 + (int(data[i]) - 128) * percent / 100);
}

}  // namespace host
