// SPDX-License-Identifier: MIT
// The window's volume: the card's samples scaled before they reach the
// device (a recording keeps them as the card played them).
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/host.h"

namespace host {

constexpr int kVolumeStep = 10;  // percent a key press

// Scales the samples in place to `percent` (0 silence, 100 unchanged):
// 8-bit unsigned around 128, 16-bit signed little-endian around 0. A cut-off
// last sample is left alone.
void scale_samples(const pc::AudioFormat& format, uint8_t* data, size_t bytes, int percent);

}  // namespace host
