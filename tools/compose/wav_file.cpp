// SPDX-License-Identifier: MIT
#include "tools/compose/wav_file.h"

namespace compose {

namespace {

uint32_t le(const std::vector<uint8_t>& b, size_t at, int width) {
  uint32_t v = 0;
  // Little-endian: the highest byte is taken first and shifted up. The caller must make sure that
  // `width` bytes exist at `at`.
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | b[at + size_t(i)];
  return v;
}

}  // namespace

std::optional<WavSound> decode_wav(const std::vector<uint8_t>& b, std::string& error) {
  if (b.size() < 12 || le(b, 0, 4) != 0x46464952u || le(b, 8, 4) != 0x45564157u) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  uint32_t channels = 0, rate = 0, bits = 0;
  bool have_format = false;
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t id = le(b, at, 4);
    const size_t size = le(b, at + 4, 4);
    const size_t body = at + 8;
    // Subtracting cannot wrap, because the loop condition guarantees `body` is within the file;
    // adding `size` to `body` could where size_t is 32 bits.
    if (size > b.size() - body) {
      error = "a chunk reaches past the end of the file";
      return std::nullopt;
    }
    if (id == 0x20746D66u) {  // "fmt "
      if (size < 16) {
        error = "a format chunk too short";
        return std::nullopt;
      }
      const uint32_t tag = le(b, body, 2);
      channels = le(b, body + 2, 2);
      rate = le(b, body + 4, 4);
      bits = le(b, body + 14, 2);
      // Tag 0xFFFE is the extensible format, whose real tag opens the sub-format field at offset
      // 24; the size test keeps that read inside the chunk.
      const bool pcm = tag == 1 || (tag == 0xFFFE && size >= 40 && le(b, body + 24, 2) == 1);
      if (!pcm || channels == 0 || rate == 0 ||
          (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "only PCM samples of 8, 16, 24 or 32 bits are read";
        return std::nullopt;
      }
      have_format = true;
    } else if (id == 0x61746164u) {  // "data"
      if (!have_format) {
        error = "the data chunk comes before the format chunk";
        return std::nullopt;
      }
      const size_t width = bits / 8;
      // Never 0, as the format checks refused zero channels and other bit widths, so the division
      // below holds.
      const size_t frame = width * channels;
      WavSound w;
      w.rate = rate;
      // An incomplete last frame is dropped.
      const size_t frames = size / frame;
      w.signal.resize(frames);
      const double full = double(1u << (bits - 1));
      for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (size_t c = 0; c < channels; ++c) {
          const uint32_t raw = le(b, body + f * frame + c * width, int(width));
          double v;
          if (bits == 8) {
            v = (double(raw) - 128.0) / 128.0;  // 8-bit WAVE data is unsigned
          } else {
            const uint32_t sign = 1u << (bits - 1);
            // Two's complement by hand: 16-bit 0x8000 becomes 32768 - 65536 = -32768, which scales
            // to -1. 64-bit arithmetic is needed because 1 << 32 does not fit in 32 bits.
            const int64_t s = (raw & sign) ? int64_t(raw) - (int64_t(1) << bits) : int64_t(raw);
            v = double(s) / full;
          }
          sum += v;
        }
        w.signal[f] = sum / double(channels);
      }
      return w;
    }
    // Chunks start on even offsets, so a 5-byte chunk advances 6. Unknown chunks are skipped here
    // too.
    at = body + size + (size & 1);
  }
  error = have_format ? "no data chunk" : "no format chunk";
  return std::nullopt;
}

}  // namespace compose
