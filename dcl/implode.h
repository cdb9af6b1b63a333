// SPDX-License-Identifier: MIT
// Encoder of DCL implode streams with an optimal parse under the format's exact bit costs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dcl {

struct ImplodeOptions {
  unsigned dict_bytes = 4096;  // 1024, 2048 or 4096
  int literal_coding = 0;      // 0: plain 8-bit literals, 1: literals through the literal code
  int search_depth = 128;      // match-finder tree nodes visited per position
};

// Encodes `size` bytes as one stream. Throws std::invalid_argument for options outside the
// format. The stream is at least 5 bytes long, padded with 0 bytes after the end code if need
// be, since explode refuses a stream whose first read brings 4 bytes or fewer.
std::vector<uint8_t> implode(const uint8_t* data, std::size_t size,
                             const ImplodeOptions& options = {});

// Encodes what `read` gives, in blocks of kImplodeBlock bytes parsed one at a time (copies
// still reach back into the block before), handing the stream to `write` block by block, so
// that memory does not grow with the input. `read` fills up to `size` bytes and returns how
// many (0 at the end, negative on an error); `write` returns false on an error. Returns false
// when either failed. Throws std::invalid_argument as implode() does.
using StreamRead = long (*)(uint8_t* buffer, std::size_t size, void* ctx);
using StreamWrite = bool (*)(const uint8_t* data, std::size_t size, void* ctx);
inline constexpr std::size_t kImplodeBlock = 256 * 1024;
inline constexpr std::size_t kStreamChunk = 65536;  // bytes asked of every read
bool implode_stream(StreamRead read, StreamWrite write, void* ctx,
                    const ImplodeOptions& options = {});

}  // namespace dcl
