// SPDX-License-Identifier: MIT
// Any bytes through implode and back, in the mode the first byte picks.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "dcl/explode.h"
#include "dcl/implode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const dcl::ImplodeOptions options{1024u << (data[0] % 3), (data[0] >> 2) & 1,
                                    1 + ((data[0] >> 3) & 31) * 8};
  const auto packed = dcl::implode(data + 1, size - 1, options);
  std::vector<uint8_t> out;
  if (dcl::explode_buffer(packed.data(), packed.size(), out) != dcl::kExplodeOk) std::abort();
  if (out.size() != size - 1 || !std::equal(out.begin(), out.end(), data + 1)) std::abort();
  return 0;
}
