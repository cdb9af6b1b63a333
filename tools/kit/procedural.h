// SPDX-License-Identifier: MIT
// The demo issue's own art, made by code: full-screen pictures (plasma,
// fractals, a sunset, geometric rings), the title pictures, the setup
// backdrop, portraits (faces and emblems) and the cover. Every generator is
// deterministic in its seed.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/draw.h"
#include "tools/kit/image.h"

namespace kit {

struct GeneratorSpec {
  std::string kind;  // see generator_kinds()
  int width = 640, height = 480;
  uint32_t seed = 1;
  std::string text;  // words some generators write into the picture (font bytes)
};

const std::vector<std::string>& generator_kinds();

// Refuses unknown kinds by name.
RgbaImage generate(const GeneratorSpec& spec, const Font& font);

// The setup backdrop in colours 0 to 5 of the setup screen.
IndexedImage generate_backdrop(const Font& font);

}  // namespace kit
