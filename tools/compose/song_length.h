// SPDX-License-Identifier: MIT
// How long the first pass through a module lasts in the reader's player: the
// speed, tempo, jump, break, loop and delay effects followed row by row at the
// player's 22,050 frames a second, until the song comes back to a row it has
// played from another order step (or wraps to order 0).
#pragma once
#include <cstdint>

#include "tools/s3m/s3m_writer.h"

namespace compose {

struct SongLength {
  uint64_t frames = 0;  // at 22,050 a second
  int rows = 0;         // rows read, repeats by pattern loop included
  double seconds() const { return double(frames) / 22050.0; }
};

SongLength first_pass_length(const s3m::Module& module);

}  // namespace compose
