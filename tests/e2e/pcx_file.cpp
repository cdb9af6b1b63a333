// SPDX-License-Identifier: MIT
#include "tests/e2e/pcx_file.h"

#include <fstream>
#include <iterator>

#include "tools/kit/pcx.h"

namespace e2e {

// Turns a PCX file into the form screenshots are compared in: read_file loads the raw bytes, and
// decode_pcx_file splits the decoded picture into screen indices and DAC values.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

DecodedPcx decode_pcx_file(const std::string& path) {
  const std::string bytes = read_file(path);
  const kit::IndexedImage image =
      kit::decode_pcx(std::vector<uint8_t>(bytes.begin(), bytes.end()), path);
  DecodedPcx out;
  out.screen = {image.width, image.height, image.pixels};
  // Dropping two bits turns 255 into 63, the six-bit maximum.
  for (const kit::Rgb& c : image.palette)
    out.dac.insert(out.dac.end(), {uint8_t(c.r >> 2), uint8_t(c.g >> 2), uint8_t(c.b >> 2)});
  return out;
}

}  // namespace e2e
