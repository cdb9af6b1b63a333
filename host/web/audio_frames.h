// SPDX-License-Identifier: MIT
// A sound card's samples, in its own format, as the interleaved stereo
// float frames (-1 to 1) Web Audio plays. A byte count that ends inside a
// frame leaves the partial frame out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/host.h"

namespace host::web {

// Appends the frames of `bytes` bytes at `data` to `out` (two floats each);
// returns how many frames it appended. Formats other than 8 or 16 bits and
// one or two channels give none.
size_t append_stereo_frames(const pc::AudioFormat& format, const uint8_t* data, size_t bytes,
                            std::vector<float>& out);

}  // namespace host::web
