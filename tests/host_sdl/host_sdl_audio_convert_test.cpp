// SPDX-License-Identifier: MIT
// The card-to-device conversion: values of each input format, the rate
// ratio, and a stream cut at arbitrary points converting exactly as a whole.
#include <gtest/gtest.h>

#include <vector>

#include "host/sdl/audio_convert.h"

namespace {

TEST(host_sdl_audio_convert, SampleValuesOfEachFormat) {
  struct Case {
    pc::AudioFormat format;
    std::vector<uint8_t> in;  // two input frames: the second one is checked
    int16_t left, right;
  };
  const Case cases[] = {
      {{48000, 1, 8}, {0x80, 0xFF}, 127 * 256, 127 * 256},
      {{48000, 1, 8}, {0x80, 0x00}, -32768, -32768},
      {{48000, 2, 8}, {0x80, 0x80, 0xC0, 0x40}, 64 * 256, -64 * 256},
      {{48000, 1, 16}, {0, 0, 0x34, 0x12}, 0x1234, 0x1234},
      {{48000, 2, 16}, {0, 0, 0, 0, 0xFF, 0x7F, 0x00, 0x80}, 32767, -32768},
  };
  for (const Case& c : cases) {
    host::AudioConverter conv(48000);
    std::vector<int16_t> out;
    conv.convert(c.format, c.in.data(), c.in.size(), out);
    // Same rate: one output frame per input frame, one frame behind.
    conv.convert(c.format, c.in.data(), c.format.channels * c.format.bits / 8, out);
    ASSERT_EQ(out.size(), 6u) << c.format.channels << "/" << c.format.bits;
    EXPECT_EQ(out[4], c.left) << c.format.channels << "/" << c.format.bits;
    EXPECT_EQ(out[5], c.right) << c.format.channels << "/" << c.format.bits;
  }
}

TEST(host_sdl_audio_convert, RateRatioHolds) {
  const int rates[] = {11025, 22050, 19293, 44100, 48000};
  for (int rate : rates) {
    host::AudioConverter conv(48000);
    std::vector<uint8_t> in(size_t(rate), 0x80);  // one second of mono 8-bit
    std::vector<int16_t> out;
    conv.convert({rate, 1, 8}, in.data(), in.size(), out);
    EXPECT_NEAR(double(out.size()) / 2, 48000.0, 2.0) << rate;
  }
}

TEST(host_sdl_audio_convert, PiecesConvertAsTheWhole) {
  std::vector<uint8_t> in(4000);
  for (size_t i = 0; i < in.size(); ++i) in[i] = uint8_t(i * 37 + (i >> 3));
  const pc::AudioFormat f{22050, 2, 16};
  host::AudioConverter whole(48000), pieces(48000);
  std::vector<int16_t> a, b;
  whole.convert(f, in.data(), in.size(), a);
  const size_t cuts[] = {1, 3, 4, 7, 100, 333, 1, 2};  // sizes that split frames and samples
  size_t at = 0;
  for (size_t k = 0; at < in.size(); ++k) {
    const size_t n = std::min(cuts[k % 8], in.size() - at);
    pieces.convert(f, in.data() + at, n, b);
    at += n;
  }
  EXPECT_EQ(a, b);
}

}  // namespace
