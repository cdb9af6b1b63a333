// SPDX-License-Identifier: MIT
// Decoder of DCL implode streams with the call contract of the library's explode routine.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace dcl {

// Results, numbered as the library numbers them.
enum ExplodeResult : int {
  kExplodeOk = 0,
  kExplodeBadDictionary = 1,   // second byte is not 4, 5 or 6
  kExplodeBadLiteralMode = 2,  // first byte is not 0 or 1
  kExplodeShortInput = 3,      // the first read brought 4 bytes or fewer
  kExplodeBadData = 4,         // broken or truncated bit stream, or a copy from before the start
};

inline constexpr std::size_t kReadRequest = 2048;  // bytes asked of every read call
inline constexpr std::size_t kWriteWindow = 4096;  // bytes handed to every full write call

// Fills `buffer` with up to `size` bytes and returns how many it gave; 0 ends the input.
// A larger return value is taken as `size`.
using ReadFn = std::size_t (*)(uint8_t* buffer, std::size_t size, void* ctx);
// Takes `size` bytes that are valid only during the call; `size` may be 0.
using WriteFn = void (*)(const uint8_t* data, std::size_t size, void* ctx);

// Decodes one stream. Output goes out in calls of kWriteWindow bytes and one final call with
// the remainder (0 bytes when the length is a multiple of kWriteWindow). On kExplodeBadData the
// bytes decoded before the fault are still written (without a final 0-byte call). If
// `stop_offset` is given it receives the input offset where decoding ended: the byte after the
// end code on success, the byte holding the first bit of the item that failed otherwise.
int explode(ReadFn read, WriteFn write, void* ctx, std::size_t* stop_offset = nullptr);

// The same with the sizes of a tool that streams files: reads of kStreamRequest bytes and
// writes of kStreamWrite bytes (the last one shorter), still behind a 4 KB window. Its memory
// does not grow with the stream.
inline constexpr std::size_t kStreamRequest = 65536;
inline constexpr std::size_t kStreamWrite = 65536;
int explode_stream(ReadFn read, WriteFn write, void* ctx, std::size_t* stop_offset = nullptr);

// Decodes a stream held in memory, appending the output to `out`.
int explode_buffer(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out,
                   std::size_t* stop_offset = nullptr);

// A short English name of a result code, for messages.
const char* explode_result_name(int result);

}  // namespace dcl
