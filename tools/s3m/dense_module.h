// SPDX-License-Identifier: MIT
// The dense 16-channel module the benchmarks play: four patterns in which every
// cell has a note, an instrument, a volume and one of the per-tick effects.
#pragma once
#include <cstdint>
#include <vector>

namespace s3m {

std::vector<uint8_t> dense_benchmark_module();

}  // namespace s3m
