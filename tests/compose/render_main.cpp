// SPDX-License-Identifier: MIT
// compose_render: an S3M module's first pass through libopenmpt to a WAV
// file, for listening and level checks while our own card outputs are not
// there (tests only).
//   compose_render IN.s3m OUT.wav [RATE]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/compose/openmpt_course.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: compose_render IN.s3m OUT.wav [RATE]\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  const int rate = argc > 3 ? std::atoi(argv[3]) : 44100;
  std::vector<int16_t> stereo;
  if (bytes.empty() || rate < 8000 || !compose::testing::openmpt_render(bytes, rate, stereo)) {
    std::fprintf(stderr, "compose_render: libopenmpt cannot play %s\n", argv[1]);
    return 1;
  }
  return compose::testing::write_wav(argv[2], stereo, rate) ? 0 : 1;
}
