// SPDX-License-Identifier: MIT
// The instrument kinds the composer makes itself, each from a few parameters
// (docs/composer.md): single-cycle waves with an envelope, detuned pads,
// plucked strings (Karplus-Strong) and noise drums. Every kind returns a
// signal in -1..1 at its own C-4 rate; looped ones repeat without a seam.
#pragma once
#include <cstddef>
#include <vector>

#include "tools/compose/instrument_params.h"

namespace compose {

struct SampleShape {
  std::vector<double> signal;
  bool looped = false;
  size_t loop_begin = 0;
  size_t loop_end = 0;
  double c2spd = 8363;  // the rate at which C-4 plays the signal
};

SampleShape synth_wave(InstrumentParams& p);
SampleShape synth_pad(InstrumentParams& p);
SampleShape synth_pluck(InstrumentParams& p);
SampleShape synth_drum(InstrumentParams& p);

// Harmonic amplitudes 1..count of a named shape (index 0 unused).
std::vector<double> harmonic_amplitudes(const std::string& shape, int count, double width);

}  // namespace compose
