// SPDX-License-Identifier: MIT
#include "tests/dcl/storm_peer.h"

#include <algorithm>
#include <cstring>
#include <memory>

// The DCL entry points that libstorm exports; its installed header does not declare them.
extern "C" {
using StormReadFn = unsigned int (*)(char* buf, unsigned int* size, void* param);
using StormWriteFn = void (*)(char* buf, unsigned int* size, void* param);
unsigned int explode(StormReadFn read, StormWriteFn write, char* work, void* param);
unsigned int implode(StormReadFn read, StormWriteFn write, char* work, void* param,
                     unsigned int* type, unsigned int* dsize);
}

namespace dcl_test {
namespace {

// Both routines' work areas are well below this.
constexpr std::size_t kWorkBytes = 1 << 16;

struct Pipe {
  const uint8_t* in;
  std::size_t size;
  std::size_t pos;
  std::vector<uint8_t>* out;
};

unsigned int pipe_read(char* buf, unsigned int* size, void* param) {
  auto& p = *static_cast<Pipe*>(param);
  const std::size_t n = std::min<std::size_t>(*size, p.size - p.pos);
  if (n) std::memcpy(buf, p.in + p.pos, n);
  p.pos += n;
  return static_cast<unsigned int>(n);
}

void pipe_write(char* buf, unsigned int* size, void* param) {
  auto& p = *static_cast<Pipe*>(param);
  p.out->insert(p.out->end(), reinterpret_cast<uint8_t*>(buf),
                reinterpret_cast<uint8_t*>(buf) + *size);
}

}  // namespace

int storm_explode(const uint8_t* in, std::size_t size, std::vector<uint8_t>& out) {
  std::unique_ptr<char[]> work(new char[kWorkBytes]);  // the routines set up what they use
  Pipe p{in, size, 0, &out};
  return static_cast<int>(::explode(pipe_read, pipe_write, work.get(), &p));
}

std::vector<uint8_t> storm_implode(const uint8_t* data, std::size_t size, unsigned dict_bytes,
                                   bool coded_literals) {
  std::unique_ptr<char[]> work(new char[kWorkBytes]);  // the routines set up what they use
  std::vector<uint8_t> out;
  Pipe p{data, size, 0, &out};
  unsigned int type = coded_literals ? 1 : 0;
  unsigned int dsize = dict_bytes;
  ::implode(pipe_read, pipe_write, work.get(), &p, &type, &dsize);
  return out;
}

}  // namespace dcl_test
