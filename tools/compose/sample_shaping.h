// SPDX-License-Identifier: MIT
// Shared steps of every synthesised sample: scaling to a peak, the fade to
// silence at the end of an unlooped sample, and the 8-bit unsigned bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace compose {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMiddleC = 261.6255653;  // Hz, C-4 in the player's tuning

// Scales the signal so that its largest magnitude is `peak` (0-1).
void normalise(std::vector<double>& signal, double peak);

// Brings the last `frames` values smoothly to 0 and makes the very last one 0.
void fade_tail(std::vector<double>& signal, size_t frames);

// -1..1 to unsigned bytes around 128 (limited to 1-255).
std::vector<uint8_t> to_unsigned(const std::vector<double>& signal);

// A small deterministic noise source (xorshift), -1..1.
struct Noise {
  uint32_t state;
  explicit Noise(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return double(state) / 2147483648.0 - 1.0;
  }
};

}  // namespace compose
