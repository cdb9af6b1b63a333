// SPDX-License-Identifier: MIT
#include "tools/kit/tunes.h"

#include <cmath>

#include "tools/s3m/s3m_writer.h"

namespace kit {

namespace {

constexpr double kPi = 3.14159265358979323846;

// One period-exact looped wave of 8-bit unsigned samples: `shape` 0 a soft
// square, 1 a sine with an octave overtone, 2 a saw.
std::vector<uint8_t> wave(int shape, int length) {
  std::vector<uint8_t> out(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const double t = double(i) / length;
    double v = 0;
    if (shape == 0) v = std::tanh(6 * std::sin(2 * kPi * t)) * 0.6;
    if (shape == 1) v = 0.6 * std::sin(2 * kPi * t) + 0.25 * std::sin(4 * kPi * t);
    if (shape == 2) v = 0.7 * (2 * t - 1);
    out[size_t(i)] = uint8_t(std::lround(128 + 127 * v));
  }
  return out;
}

// A short noise burst that decays: the drum.
std::vector<uint8_t> noise(int length) {
  std::vector<uint8_t> out(static_cast<size_t>(length));
  uint32_t s = 0x1234567u;
  for (int i = 0; i < length; ++i) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    const double env = std::exp(-6.0 * i / length);
    out[size_t(i)] = uint8_t(std::lround(128 + ((s & 0xFF) - 128.0) * env));
  }
  return out;
}

s3m::Sample looped(const char* name, std::vector<uint8_t> data, uint8_t volume) {
  s3m::Sample s;
  s.name = name;
  s.loop_end = uint32_t(data.size());
  s.data = std::move(data);
  s.looped = true;
  s.volume = volume;
  // One period of 64 samples: C-4 sounds at c2spd / 64 * ... tuned near middle C.
  s.c2spd = 16744;
  return s;
}

}  // namespace

std::vector<uint8_t> make_placeholder_tune(int number) {
  s3m::Module m;
  m.title = number == 1 ? "mp64kit placeholder 1" : "mp64kit placeholder 2";
  m.speed = number == 1 ? 6 : 4;
  m.tempo = number == 1 ? 125 : 140;
  m.channels = s3m::Module::default_channels(4);
  m.instruments.push_back(looped("lead", wave(number == 1 ? 0 : 2, 64), 40));
  m.instruments.push_back(looped("bass", wave(1, 64), 56));
  m.instruments.push_back(looped("pad", wave(1, 64), 28));
  s3m::Sample drum;
  drum.name = "drum";
  drum.data = noise(3000);
  drum.volume = 48;
  drum.c2spd = 8363;
  m.instruments.push_back(drum);

  // Chord roots (semitones from C) of the progression, one per pattern.
  const int roots1[4] = {0, 9, 5, 7};   // C Am F G
  const int roots2[4] = {2, 10, 5, 0};  // Dm Bb F C
  const int* roots = number == 1 ? roots1 : roots2;
  const int scale[7] = {0, 2, 4, 5, 7, 9, 11};
  for (int p = 0; p < 4; ++p) {
    s3m::Pattern pat;
    const int root = roots[p];
    for (int row = 0; row < 64; row += 4) {
      // Bass on the beat, alternating root and fifth.
      const int bass = root + ((row / 8) % 2 ? 7 : 0);
      pat.cells.push_back({uint8_t(row), 1, s3m::note(2 + bass / 12, bass % 12), 2});
      if (row % 16 == 0 || (number == 2 && row % 8 == 4))
        pat.cells.push_back({uint8_t(row), 3, s3m::note(4, 0), 4});
    }
    // The pad holds the chord's third.
    const int third = root + ((root == 9 || root == 2) ? 3 : 4);
    pat.cells.push_back({0, 2, s3m::note(4 + third / 12, third % 12), 3});
    // A lead melody stepping through the scale from the chord's root.
    for (int row = 0; row < 64; row += number == 1 ? 8 : 4) {
      const int step = (row / 8 + p * 3) % 7;
      const int n = root + scale[step];
      pat.cells.push_back({uint8_t(row), 0, s3m::note(5 + n / 12, n % 12), 1});
    }
    m.patterns.push_back(pat);
    m.orders.push_back(uint8_t(p));
  }
  for (int p = 0; p < 4; ++p) m.orders.push_back(uint8_t(p));
  return s3m::write_s3m(m);
}

}  // namespace kit
