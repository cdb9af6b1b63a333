// SPDX-License-Identifier: MIT
// One instrument line made into an S3M sample: synthesised, or read from a
// WAV file, then given its loop, C2SPD and default volume.
#pragma once
#include <string>

#include "tools/compose/song.h"
#include "tools/s3m/s3m_writer.h"

namespace compose {

constexpr size_t kMaxSampleBytes = 65535;  // the player keeps a 16-bit offset into a sample

// `base_dir` is where WAV files named by the instrument are looked for.
s3m::Sample make_sample(const InstrumentSpec& spec, const std::string& base_dir);

}  // namespace compose
