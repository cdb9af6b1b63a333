// SPDX-License-Identifier: MIT
#include "host/web/audio_frames.h"

namespace host::web {

namespace {

// 8-bit samples are unsigned around 80h, 16-bit ones signed little-endian.
float sample_at(const uint8_t* p, int bits) {
  // 80h gives 0, 00h gives -1 and FFh gives 127/128, just under 1.
  if (bits == 8) return (float(p[0]) - 128.0f) / 128.0f;
  // The bytes are joined unsigned and only then read as signed: 00h 80h makes 8000h, which is
  // -32768 and so -1.0.
  const int16_t v = int16_t(uint16_t(p[0]) | uint16_t(p[1]) << 8);
  return float(v) / 32768.0f;
}

}  // namespace

size_t append_stereo_frames(const pc::AudioFormat& format, const uint8_t* data, size_t bytes,
                            std::vector<float>& out) {
  // This must come before the division below: it keeps frame_bytes between 1 and 4, never zero.
  if ((format.bits != 8 && format.bits != 16) || (format.channels != 1 && format.channels != 2) ||
      data == nullptr)
    return 0;
  const size_t sample_bytes = size_t(format.bits / 8);
  const size_t frame_bytes = sample_bytes * size_t(format.channels);
  // 11 bytes of 16-bit stereo, 4 a frame, make 2 frames; the last 3 bytes are not read.
  const size_t frames = bytes / frame_bytes;
  out.reserve(out.size() + frames * 2);
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* f = data + i * frame_bytes;
    const float left = sample_at(f, format.bits);
    const float right = format.channels == 2 ? sample_at(f + sample_bytes, format.bits) : left;
    out.push_back(left);
    out.push_back(right);
  }
  return frames;
}

}  // namespace host::web
