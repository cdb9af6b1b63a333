// SPDX-License-Identifier: MIT
// Reads a RIFF WAVE file of PCM samples (8, 16, 24 or 32 bits, any channel
// count) as one mono signal in -1..1 with its rate.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace compose {

struct WavSound {
  std::vector<double> signal;  // the channels averaged
  uint32_t rate = 0;
};

// nullopt with `error` set when the bytes are not a PCM WAVE file.
std::optional<WavSound> decode_wav(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace compose
