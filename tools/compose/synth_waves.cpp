// SPDX-License-Identifier: MIT
// Waves and pads. Both are sums of sines that start at phase 0, so a loop
// begins at a zero crossing, and every partial completes a whole number of
// cycles inside the loop, so the loop's end runs into its beginning seamlessly.
#include <algorithm>
#include <cmath>
#include <string>

#include "tools/compose/instrument_synth.h"
#include "tools/compose/sample_shaping.h"

namespace compose {

namespace {

const std::vector<std::string> kShapes = {"sine", "triangle", "square", "saw", "pulse"};

double envelope(size_t i, size_t attack, size_t decay, double sustain) {
  if (i < attack) return double(i) / double(attack);
  if (i < attack + decay) return 1.0 - (1.0 - sustain) * double(i - attack) / double(decay);
  return sustain;
}

// chord=0,4,7: the notes of the pad, in semitones above the played note.
std::vector<int> chord_offsets(InstrumentParams& p) {
  const std::string text = p.text("chord", "0");
  std::vector<int> out;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string part = text.substr(at, comma - at);
    if (part.empty() || part.size() > 2 ||
        part.find_first_not_of("0123456789") != std::string::npos || std::stoi(part) > 24 ||
        out.size() >= 6)
      throw ComposeError(p.at("chord"), "chord lists up to 6 semitone steps 0-24, as chord=0,4,7");
    out.push_back(std::stoi(part));
    at = comma + 1;
  }
  return out;
}

size_t round_up(size_t v, size_t step) {
  return (v + step - 1) / step * step;
}

}  // namespace

std::vector<double> harmonic_amplitudes(const std::string& shape, int count, double width) {
  std::vector<double> a(size_t(count) + 1, 0.0);
  for (int h = 1; h <= count; ++h) {
    double v = 0;
    if (shape == "sine") v = h == 1 ? 1 : 0;
    if (shape == "triangle") v = (h & 1) ? ((h / 2) % 2 ? -1.0 : 1.0) / (h * h) : 0;
    if (shape == "square") v = (h & 1) ? 1.0 / h : 0;
    if (shape == "saw") v = 1.0 / h;
    if (shape == "pulse") v = std::sin(kPi * h * width) / h;
    a[size_t(h)] = v;
  }
  return a;
}

// A single-cycle wave of `cycle` bytes: attack and decay over whole cycles,
// then a loop at the sustain level. The sample's length is a multiple of 64
// cycles, so the stereo cards' second voice of a channel, which starts 1/64
// of the sample further on, is in phase with the first.
SampleShape synth_wave(InstrumentParams& p) {
  const std::string shape = p.choice("shape", "sine", kShapes);
  const int cycle = p.integer("cycle", 32, 8, 250);
  const int harmonics = p.integer("harmonics", std::max(1, cycle / 4), 1, cycle / 2 - 1);
  const double width = p.number("width", 0.25, 0.02, 0.5);
  const double attack_ms = p.number("attack", 0, 0, 2000);
  const double decay_ms = p.number("decay", 0, 0, 4000);
  const double sustain = p.number("sustain", 1, 0, 1);
  const int loop_cycles = p.integer("loop", 16, 1, 512);

  SampleShape s;
  s.c2spd = kMiddleC * cycle;
  const size_t attack = size_t(attack_ms * s.c2spd / 1000);
  const size_t decay = size_t(decay_ms * s.c2spd / 1000);
  const size_t c = size_t(cycle);
  const size_t before = round_up(attack + decay, c);
  const size_t total = round_up(before + c * size_t(loop_cycles), 64 * c);
  const std::vector<double> a = harmonic_amplitudes(shape, harmonics, width);
  std::vector<double> one(c, 0.0);
  for (size_t i = 0; i < c; ++i)
    for (size_t h = 1; h < a.size(); ++h)
      one[i] += a[h] * std::sin(2 * kPi * double(h) * double(i) / double(c));
  normalise(one, 1.0);
  s.signal.resize(total);
  for (size_t i = 0; i < total; ++i) s.signal[i] = one[i % c] * envelope(i, attack, decay, sustain);
  s.looped = sustain > 0;
  s.loop_begin = before;
  s.loop_end = total;
  if (!s.looped) {
    s.signal.resize(std::max(before, c));
    fade_tail(s.signal, c);
  }
  return s;
}

// Several detuned copies of a wave (of each note of a chord) summed over a
// loop of `loop` ms; each copy
// completes a whole number of cycles in the loop, so the beating repeats
// exactly. An attack takes whole loop lengths before the loop.
SampleShape synth_pad(InstrumentParams& p) {
  const std::string shape = p.choice("shape", "saw", kShapes);
  const int cycle = p.integer("cycle", 32, 8, 250);
  const int harmonics = p.integer("harmonics", std::max(1, cycle / 6), 1, cycle / 2 - 1);
  const double width = p.number("width", 0.25, 0.02, 0.5);
  const int voices = p.integer("voices", 3, 1, 6);
  const double detune = p.number("detune", 10, 0, 50);
  const double loop_ms = p.number("loop", 500, 20, 3000);
  const double attack_ms = p.number("attack", 0, 0, 3000);
  const std::vector<int> chord = chord_offsets(p);

  SampleShape s;
  s.c2spd = kMiddleC * cycle;
  const size_t loop_cycles =
      std::max<size_t>(2, size_t(std::lround(loop_ms * s.c2spd / 1000 / cycle)));
  const size_t n = loop_cycles * size_t(cycle);
  std::vector<double> counts;  // cycles of each copy within the loop
  for (int semitones : chord) {
    const double base = double(loop_cycles) * std::pow(2.0, semitones / 12.0);
    for (int k = 0; k < voices; ++k) {
      const double spread = voices > 1 ? (2.0 * k / (voices - 1) - 1.0) : 0.0;
      long cycles = std::lround(base * std::pow(2.0, spread * detune / 1200));
      if (spread != 0 && cycles == std::lround(base)) cycles += spread > 0 ? 1 : -1;
      counts.push_back(double(cycles));
    }
  }
  const std::vector<double> a = harmonic_amplitudes(shape, harmonics, width);
  const size_t attack = size_t(attack_ms * s.c2spd / 1000);
  const size_t before = round_up(attack, n);
  s.signal.assign(before + n, 0.0);
  for (size_t i = 0; i < s.signal.size(); ++i) {
    double v = 0;
    for (double count : counts)
      for (size_t h = 1; h < a.size(); ++h)
        v += a[h] * std::sin(2 * kPi * double(h) * count * double(i % n) / double(n));
    s.signal[i] = v;
  }
  normalise(s.signal, 1.0);
  for (size_t i = 0; i < attack && i < s.signal.size(); ++i)
    s.signal[i] *= double(i) / double(attack);
  s.looped = true;
  s.loop_begin = before;
  s.loop_end = s.signal.size();
  return s;
}

}  // namespace compose
