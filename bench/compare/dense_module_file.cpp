// SPDX-License-Identifier: MIT
// Writes the benchmarks' dense 16-channel module to a file, for the whole-process comparisons.
#include <cstdio>

#include "tools/s3m/dense_module.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: dense_module_file OUT.S3M\n");
    return 2;
  }
  const auto bytes = s3m::dense_benchmark_module();
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
