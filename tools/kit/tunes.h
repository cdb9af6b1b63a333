// SPDX-License-Identifier: MIT
// Two short placeholder modules made by code, for the music blocks until the
// issue has its composer's modules.
#pragma once
#include <cstdint>
#include <vector>

namespace kit {

// S3M file bytes of placeholder tune `number` (1 or 2): four channels, a few
// patterns of a chord progression with bass, lead and a drum.
std::vector<uint8_t> make_placeholder_tune(int number);

}  // namespace kit
