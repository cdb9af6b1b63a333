// SPDX-License-Identifier: MIT
// The frame's variables (PSP segment, XMS entry, configuration record).
#pragma once
#include <cstdint>

namespace frame {

struct FrameState {};

}  // namespace frame
