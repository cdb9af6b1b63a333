// SPDX-License-Identifier: MIT
// The sound path on SDL's silent "dummy" device: a card's samples in each of
// its formats come out converted and resampled to the device's format,
// silence while nothing plays, a bounded queue (the latency), a dry spell
// that fades instead of clicking, and a format change that keeps what was
// queued. The device stays paused: the tests call its fill themselves.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "host/sdl/sdl_audio.h"

namespace {

class host_sdl_audio : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!audio.open({}, /*start=*/false)) GTEST_SKIP() << "no SDL audio: " << SDL_GetError();
  }
  // One device buffer of output, as the callback would get it.
  std::vector<int16_t> pull(size_t frames) {
    std::vector<int16_t> out(frames * size_t(audio.channels()));
    audio.fill(reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 2));
    return out;
  }
  size_t per_ms() const { return size_t(audio.rate()) * size_t(audio.channels()) / 1000; }
  host::SdlAudio audio;
};

std::vector<uint8_t> u8_square(size_t frames, int channels, int period) {
  std::vector<uint8_t> v(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      v[i * size_t(channels) + size_t(c)] = (i / size_t(period)) % 2 ? 0xC0 : 0x40;
  return v;
}

std::vector<uint8_t> s16_constant(size_t frames, int16_t left, int16_t right) {
  std::vector<uint8_t> v(frames * 4);
  for (size_t i = 0; i < frames; ++i) {
    v[i * 4 + 0] = uint8_t(left);
    v[i * 4 + 1] = uint8_t(uint16_t(left) >> 8);
    v[i * 4 + 2] = uint8_t(right);
    v[i * 4 + 3] = uint8_t(uint16_t(right) >> 8);
  }
  return v;
}

TEST_F(host_sdl_audio, SilenceWhileNoCardPlays) {
  for (int i = 0; i < 3; ++i)
    for (int16_t s : pull(512)) ASSERT_EQ(s, 0);
  // An 8-bit card's silence (80h) stays silence after conversion.
  std::vector<uint8_t> quiet(22050 / 10, 0x80);
  audio.push({22050, 1, 8}, quiet.data(), quiet.size());
  for (int16_t s : pull(1024)) ASSERT_EQ(s, 0);
}

TEST_F(host_sdl_audio, EachCardFormatIsConvertedToTheDevice) {
  const pc::AudioFormat formats[] = {{22050, 1, 8}, {11025, 2, 8}, {44100, 2, 16}, {19293, 2, 16}};
  for (const pc::AudioFormat& f : formats) {
    host::SdlAudio& a = audio;  // the dummy driver has one device: opened anew each time
    ASSERT_TRUE(a.open({}, false));
    // 40 ms of the card's sound: more than the cushion, less than the ceiling.
    const size_t frames = size_t(f.rate) * 40 / 1000;
    std::vector<uint8_t> data =
        f.bits == 8 ? u8_square(frames, f.channels, 20) : s16_constant(frames, 12000, -12000);
    a.push(f, data.data(), data.size());
    const double got_ms = double(a.queued_samples()) / (double(a.rate()) * a.channels() / 1000.0);
    EXPECT_NEAR(got_ms, 40.0, 3.0) << f.rate << "/" << f.channels << "/" << f.bits;
    std::vector<int16_t> out(size_t(a.rate() / 100) * size_t(a.channels()));  // 10 ms
    a.fill(reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 2));
    int peak = 0;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
      peak = std::max(peak, std::abs(int(out[i])));
      if (f.bits == 16) {
        // Left and right stay apart, in order.
        if (i > 64) {
          EXPECT_GT(out[i], 8000) << f.rate;
          EXPECT_LT(out[i + 1], -8000) << f.rate;
        }
      } else if (f.channels == 1) {
        EXPECT_EQ(out[i], out[i + 1]) << "mono on both channels";
      }
    }
    EXPECT_GT(peak, 8000) << f.rate << "/" << f.channels << "/" << f.bits;
  }
}

TEST_F(host_sdl_audio, QueueStaysUnderTheCeiling) {
  // A whole second at once (a long stall's burst): at most the ceiling stays.
  std::vector<uint8_t> second = u8_square(22050, 1, 30);
  audio.push({22050, 1, 8}, second.data(), second.size());
  const host::AudioTiming t;
  EXPECT_LE(audio.queued_samples(), per_ms() * size_t(t.ceiling_ms));
  EXPECT_GT(audio.stats().dropped, 0u);
  // With the device's own buffer the whole delay stays under 60 ms.
  const double latency_ms = double(audio.queued_samples()) / double(per_ms()) +
                            1000.0 * audio.device_frames() / audio.rate();
  EXPECT_LT(latency_ms, 60.0);
}

// The card's clock runs 0.3 % fast or slow against the device's (the machine
// follows the wall clock, the device its own crystal): over five minutes the
// queue stays near its target (plus the device's own buffer: well under 40 ms
// of latency), never runs dry after the start and never overflows.
TEST_F(host_sdl_audio, FollowsTheDriftBetweenTheClocks) {
  for (const double drift : {1.003, 0.997, 1.0002, 1.0}) {
    SCOPED_TRACE(drift);
    ASSERT_TRUE(audio.open({}, false));
    const int device_frames = 512;
    const double card_rate = 22050;
    std::vector<uint8_t> chunk = u8_square(2000, 1, 30);
    double card_time = 0, device_time = 0, pushed = 0;
    uint64_t queued_late = 0, callbacks_late = 0, underruns_at_start = 0;
    const double seconds = 300;
    while (device_time < seconds) {
      // The machine hands over 5 ms pieces as its clock passes them.
      while (card_time < device_time + 0.005) {
        card_time += 0.005;
        const size_t due = size_t(card_time * card_rate * drift - pushed);
        audio.push({22050, 1, 8}, chunk.data(), due);
        pushed += double(due);
      }
      if (device_time > 1) {  // the queue as the device finds it
        queued_late += audio.queued_samples();
        ++callbacks_late;
      } else {
        underruns_at_start = audio.stats().underruns;
      }
      pull(device_frames);
      device_time += double(device_frames) / audio.rate();
    }
    const host::AudioStats st = audio.stats();
    EXPECT_EQ(st.underruns, underruns_at_start) << "a gap after the first second";
    EXPECT_EQ(st.dropped, 0u);
    const double mean_ms = double(queued_late) / double(callbacks_late) / double(per_ms());
    EXPECT_NEAR(mean_ms, 25.0, 5.0) << "the queue stays at its target";
    EXPECT_NEAR(st.speed_ppm, (drift - 1) * 1e6, 600) << "the trim has learnt the drift";
  }
}

TEST_F(host_sdl_audio, ADrySpellFadesOutAndWaitsForTheCushion) {
  std::vector<uint8_t> loud = s16_constant(size_t(44100) * 30 / 1000, 20000, 20000);
  audio.push({44100, 2, 16}, loud.data(), loud.size());
  const size_t queued_frames = audio.queued_samples() / size_t(audio.channels());
  ASSERT_GT(queued_frames, 0u);
  std::vector<int16_t> out = pull(queued_frames + 200);
  // The last real sample, then a fall to zero without a jump bigger than a fade step.
  const size_t last = (queued_frames - 1) * 2;
  EXPECT_GT(out[last], 15000);
  for (size_t i = last + 2; i < out.size(); i += 2)
    EXPECT_LE(std::abs(out[i] - out[i - 2]), 20000 / 64 + 2) << i;
  EXPECT_EQ(out.back(), 0);
  EXPECT_EQ(audio.stats().underruns, 1u);
  // Less than the cushion does not start playing again: silence.
  std::vector<uint8_t> little = s16_constant(44100 * 5 / 1000, 20000, 20000);
  audio.push({44100, 2, 16}, little.data(), little.size());
  for (int16_t s : pull(256)) ASSERT_EQ(s, 0);
}

TEST_F(host_sdl_audio, FormatChangeAndSplitFramesLoseNothing) {
  // 16-bit stereo in pieces of odd sizes, then a change to 8-bit mono.
  std::vector<uint8_t> a = s16_constant(size_t(44100) * 20 / 1000, 10000, 10000);
  for (size_t at = 0; at < a.size();) {
    size_t n = std::min<size_t>(7, a.size() - at);
    audio.push({44100, 2, 16}, a.data() + at, n);
    at += n;
  }
  const size_t after_first = audio.queued_samples();
  std::vector<uint8_t> b = u8_square(22050 * 20 / 1000, 1, 10);
  audio.push({22050, 1, 8}, b.data(), b.size());
  // Both pieces are there: about 20 ms each.
  EXPECT_NEAR(double(after_first) / double(per_ms()), 20.0, 2.0);
  EXPECT_NEAR(double(audio.queued_samples()) / double(per_ms()), 40.0, 3.0);
  // Formats the cards never produce are ignored rather than misread.
  std::vector<uint8_t> junk(1000, 0x55);
  const size_t before = audio.queued_samples();
  audio.push({22050, 3, 8}, junk.data(), junk.size());
  audio.push({22050, 1, 12}, junk.data(), junk.size());
  audio.push({0, 1, 8}, junk.data(), junk.size());
  EXPECT_EQ(audio.queued_samples(), before);
}

}  // namespace
