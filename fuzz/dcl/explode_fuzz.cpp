// SPDX-License-Identifier: MIT
// Any bytes through explode: a defined result, the write contract kept, and a successful
// decode that packs and unpacks to the same bytes again.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dcl/explode.h"
#include "dcl/implode.h"

namespace {

struct Feed {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;
  std::size_t chunk;
  std::vector<uint8_t> out;
  bool short_write_seen;
};

std::size_t feed_read(uint8_t* buf, std::size_t size, void* ctx) {
  auto& f = *static_cast<Feed*>(ctx);
  if (size != dcl::kReadRequest) std::abort();
  std::size_t n = f.size - f.pos;
  if (n > size) n = size;
  if (f.pos > 0 && n > f.chunk) n = f.chunk;  // later reads may bring less than asked
  std::memcpy(buf, f.data + f.pos, n);
  f.pos += n;
  return n;
}

void feed_write(const uint8_t* data, std::size_t size, void* ctx) {
  auto& f = *static_cast<Feed*>(ctx);
  if (f.short_write_seen) std::abort();  // only the last call may be short
  if (size != dcl::kWriteWindow) f.short_write_seen = true;
  f.out.insert(f.out.end(), data, data + size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  Feed f{data + 1, size - 1, 0, 1 + data[0] * 8u, {}, false};
  const int result = dcl::explode(feed_read, feed_write, &f);
  if (result < dcl::kExplodeOk || result > dcl::kExplodeBadData) std::abort();
  // Broken streams end there; long outputs are left out of the re-pack to keep runs fast.
  if (result != dcl::kExplodeOk || f.out.size() > 8192) return 0;
  const int coding = data[1];
  const unsigned dict = 1024u << (data[2] - 4);
  const auto packed = dcl::implode(f.out.data(), f.out.size(), {dict, coding});
  std::vector<uint8_t> again;
  if (dcl::explode_buffer(packed.data(), packed.size(), again) != dcl::kExplodeOk) std::abort();
  if (again != f.out) std::abort();
  return 0;
}
