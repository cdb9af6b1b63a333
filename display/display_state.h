// SPDX-License-Identifier: MIT
// The display engine's variables (AdapterCode, ModeWords, VesaWindowFactor, screen store, pointer, sink states).
#pragma once
#include <cstdint>

namespace display {

struct DisplayState {};

}  // namespace display
