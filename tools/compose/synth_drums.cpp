// SPDX-License-Identifier: MIT
// Noise and sweep drums. Each starts and ends in silence and is played
// unlooped at its own rate (rate= Hz, at C-4).
#include <cmath>

#include "tools/compose/instrument_synth.h"
#include "tools/compose/sample_shaping.h"

namespace compose {

namespace {

// A sine whose pitch falls from `from` to `to` Hz with time constant `tau` s.
double sweep_phase_step(double t, double from, double to, double tau) {
  return to + (from - to) * std::exp(-t / tau);
}

}  // namespace

SampleShape synth_drum(InstrumentParams& p) {
  const std::string type = p.choice("type", "kick", {"kick", "snare", "hat", "clap", "tom"});
  const double rate = p.number("rate", 16000, 4000, 44100);
  const double default_length = type == "hat" ? 90 : type == "kick" ? 300 : 220;
  const double length_ms = p.number("length", default_length, 10, 2000);
  const double default_pitch = type == "kick" ? 110 : type == "tom" ? 160 : 190;
  const double pitch = p.number("pitch", default_pitch, 20, 2000);
  const double noise_mix = p.number("noise", type == "snare" ? 0.7 : 0.1, 0, 1);
  const int seed = p.integer("seed", 7, 0, 1 << 30);

  SampleShape s;
  s.c2spd = rate;
  const size_t n = size_t(length_ms * rate / 1000);
  std::vector<double> out(n, 0.0);
  Noise noise(uint32_t(seed) * 40503u + 11);
  double phase = 0, prev = 0, prev2 = 0, band = 0;
  const double len = length_ms / 1000;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const double white = noise.next();
    const double high = white - 2 * prev + prev2;  // second difference: a bright hiss
    prev2 = prev;
    prev = white;
    band += 0.35 * (high * 0.25 - band);
    double v = 0;
    if (type == "kick" || type == "tom") {
      const double f =
          sweep_phase_step(t, pitch * (type == "kick" ? 2.2 : 1.5), pitch * 0.45, 0.03);
      phase += 2 * kPi * f / rate;
      v = std::sin(phase) * std::exp(-t / (len * 0.35)) + noise_mix * white * std::exp(-t / 0.004);
    } else if (type == "snare") {
      phase += 2 * kPi * pitch / rate;
      v = (1 - noise_mix) * std::sin(phase) * std::exp(-t / 0.04) +
          noise_mix * (0.6 * white + 0.4 * high * 0.25) * std::exp(-t / (len * 0.3));
    } else if (type == "hat") {
      v = high * std::exp(-t / (len * 0.22));
    } else {  // clap: three quick bursts, then a tail
      const double burst = std::fmod(t, 0.011) < 0.004 && t < 0.033 ? 1.0 : 0.0;
      v = band * (burst + std::exp(-std::max(0.0, t - 0.033) / (len * 0.25)) * (t >= 0.033));
    }
    out[i] = v;
  }
  // Silence at both ends.
  for (size_t i = 0; i < 4 && i < n; ++i) out[i] *= double(i) / 4;
  normalise(out, 1.0);
  fade_tail(out, size_t(0.006 * rate));
  s.signal = out;
  return s;
}

}  // namespace compose
