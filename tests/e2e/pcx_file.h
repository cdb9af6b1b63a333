// SPDX-License-Identifier: MIT
// A PCX file of an issue, decoded by the kit, as the screen and the DAC the
// reader should show for it.
#pragma once
#include <string>
#include <vector>

#include "tests/e2e/screen_match.h"

namespace e2e {

struct DecodedPcx {
  Screen screen;
  std::vector<uint8_t> dac;  // 768 six-bit values: the file's palette shifted right by 2
};

// Throws (a kit error) when the file is missing or broken.
DecodedPcx decode_pcx_file(const std::string& path);

// The whole file as bytes; empty when it is missing.
std::string read_file(const std::string& path);

}  // namespace e2e
