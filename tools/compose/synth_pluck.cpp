// SPDX-License-Identifier: MIT
// Plucked strings by the Karplus-Strong method: a burst of filtered noise one
// period long, fed back through an averaging filter that damps it as a string
// does. The average delays by half a byte, so C-4 plays at (cycle + 0.5) x C4.
#include <cmath>

#include "tools/compose/instrument_synth.h"
#include "tools/compose/sample_shaping.h"

namespace compose {

SampleShape synth_pluck(InstrumentParams& p) {
  const int cycle = p.integer("cycle", 64, 8, 249);
  const double length_ms = p.number("length", 800, 20, 4000);
  const double damping = p.number("damping", 0.996, 0.8, 1);
  const double brightness = p.number("brightness", 0.6, 0.05, 1);
  const int seed = p.integer("seed", 1, 0, 1 << 30);

  SampleShape s;
  s.c2spd = kMiddleC * (cycle + 0.5);
  // The length is a whole number of 64 periods, so that the stereo cards'
  // second voice, which starts 1/64 of the sample later, rings in phase.
  const size_t block = size_t(64 * cycle + 32);
  const size_t n =
      std::max<size_t>(1, size_t(std::lround(length_ms * s.c2spd / 1000 / double(block)))) * block;
  std::vector<double> out(n, 0.0);
  Noise noise(uint32_t(seed) * 2654435761u + 1);
  double low = 0, mean = 0;
  for (int i = 0; i < cycle; ++i) {
    low += brightness * (noise.next() - low);  // one-pole low-pass: darker with less brightness
    out[size_t(i)] = low;
    mean += low;
  }
  mean /= cycle;
  for (int i = 0; i < cycle; ++i) out[size_t(i)] -= mean;  // no offset for the string to ring on
  const size_t c = size_t(cycle);
  for (size_t i = c; i < n; ++i)
    out[i] = damping * 0.5 * (out[i - c] + out[i - c - (i > c ? 1 : 0)]);
  // A few bytes of fade-in so the first byte is silence.
  for (size_t i = 0; i < 8 && i < n; ++i) out[i] *= double(i) / 8;
  normalise(out, 1.0);
  fade_tail(out, size_t(0.03 * s.c2spd));
  s.signal = out;
  return s;
}

}  // namespace compose
