// SPDX-License-Identifier: MIT
// Writes the codec comparison's input: about 117 MB of mixed text, PCX, module and planar data
// (the generated corpus with a fresh seed per round), imploded by StormLib with a 4 KB
// dictionary and plain literals, to OUT. Prints the original and stream sizes.
#include <cstdio>
#include <cstdlib>

#include "tests/dcl/corpus.h"
#include "tests/dcl/storm_peer.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: dcl_stream_file OUT [MEGABYTES_OUT]\n");
    return 2;
  }
  const std::size_t want = std::size_t(argc == 3 ? std::atof(argv[2]) : 117.0) * 1000000;
  std::vector<uint8_t> original;
  original.reserve(want + (1 << 20));
  for (uint64_t round = 0; original.size() < want; ++round) {
    const uint64_t seed = 1000 + 10 * round;
    for (const auto& part :
         {dcl_test::make_text(seed, 47370), dcl_test::make_pcx(seed + 1, 640, 480),
          dcl_test::make_module(seed + 2), dcl_test::make_text(seed + 3, 5800),
          dcl_test::make_planar_bitmap(seed + 4), dcl_test::make_pcx(seed + 5, 320, 200)})
      original.insert(original.end(), part.begin(), part.end());
  }
  const auto stream = dcl_test::storm_implode(original.data(), original.size(), 4096, false);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(stream.data(), 1, stream.size(), f) == stream.size();
  if (std::fclose(f) != 0 || !ok) return 1;
  std::printf("%zu bytes out, %zu bytes of stream\n", original.size(), stream.size());
  return 0;
}
