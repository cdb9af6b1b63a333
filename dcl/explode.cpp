// SPDX-License-Identifier: MIT
// Table-driven decoder: the bit stream sits in a 64-bit register that is refilled with whole
// words while the input buffer has them, and prefix codes are resolved by lookups
// (decode_tables.h).
// The hot state lives in locals of decode() and goes back to its structs only around the
// calls of the read and write routines.
#include "dcl/explode.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "dcl/decode_tables.h"
#include "dcl/format.h"

namespace dcl {
namespace {

using namespace decode_tables;

#if defined(__GNUC__)
#define MP64_ALWAYS_INLINE __attribute__((always_inline))
#else
#define MP64_ALWAYS_INLINE
#endif

constexpr std::size_t kHistory = kMaxDict;
// Bits of the longest item: flag, 7-bit length code, 8 extra bits, 8-bit distance code and 6
// low distance bits.
constexpr int kLongestItem = 1 + kMaxLengthCodeBits + 8 + kMaxDistanceCodeBits + kMaxDictBits;

// The input side: a buffer of kRead bytes filled by the caller's read routine, and the bit
// register.
template <std::size_t kRead>
struct BitInput {
  ReadFn read = nullptr;
  void* ctx = nullptr;
  uint8_t buffer[kRead];
  const uint8_t* next = buffer;
  const uint8_t* end = buffer;
  std::size_t consumed_before = 0;  // input bytes that came before `buffer`
  bool at_end = false;
  uint64_t bits = 0;
  int count = 0;  // valid bits in `bits`

  std::size_t fill() {
    consumed_before += static_cast<std::size_t>(end - buffer);
    const std::size_t got = std::min(read(buffer, kRead, ctx), kRead);
    next = buffer;
    end = buffer + got;
    if (got == 0) at_end = true;
    return got;
  }

  // Byte by byte, calling the read routine as needed: the register gets more than 56 bits
  // unless the input ends first.
  void refill_slow() {
    while (count <= 56) {
      if (next == end) {
        if (at_end || fill() == 0) return;
        continue;
      }
      bits |= static_cast<uint64_t>(*next++) << count;
      count += 8;
    }
  }

  // Input offset of the byte that holds the next unread bit, or with `whole_bytes` of the first
  // byte none of whose bits were read.
  std::size_t offset(bool whole_bytes) const {
    const std::size_t loaded = consumed_before + static_cast<std::size_t>(next - buffer);
    const auto held = static_cast<std::size_t>(count);
    return loaded - (whole_bytes ? held / 8 : (held + 7) / 8);
  }
};

// Window layout: 4 KB of history, then up to kWrite bytes of new output that go out as one
// write, then room for the longest copy or a register's worth of literals that may run past the
// window end, then slack for the copies' 16-byte steps.
template <std::size_t kWrite>
struct Window {
  static constexpr std::size_t kFlushAt = kHistory + kWrite;
  static constexpr std::size_t kBytes = kFlushAt + kMaxMatch + 16;
  WriteFn write = nullptr;
  void* ctx = nullptr;
  std::size_t pos = kHistory;
  std::size_t start = kHistory;       // first valid byte: 0 once the history is full
  alignas(16) uint8_t bytes[kBytes];  // no bytes are read before they are written

  void flush_full() {
    while (pos >= kFlushAt) {
      write(bytes + kHistory, kWrite, ctx);
      // The last 4 KB stay as history, with what ran past the flush point.
      std::memmove(bytes, bytes + kWrite, pos - kWrite);
      pos -= kWrite;
      start = 0;
    }
  }
};

// Copies `length` bytes from `distance` back; may write up to 15 bytes past the end. Every
// step reads only bytes that earlier steps finished writing.
inline void copy_match(uint8_t* to, std::size_t distance, std::size_t length) {
  const uint8_t* from = to - distance;
  // Every copy is at least 2 bytes long: the first step needs no test.
  if (distance >= 16) {
    std::memcpy(to, from, 16);
    for (std::size_t i = 16; i < length; i += 16) std::memcpy(to + i, from + i, 16);
  } else if (distance >= 8) {
    std::memcpy(to, from, 8);
    for (std::size_t i = 8; i < length; i += 8) std::memcpy(to + i, from + i, 8);
  } else if (distance == 1) {
    std::memset(to, *from, length < 16 ? 16 : length);
  } else {
    // A short period: lay down its first 8 bytes one by one, then step over a multiple of the
    // period that is at least 8 bytes long.
    static constexpr uint8_t kPeriod[8] = {0, 8, 8, 9, 8, 10, 12, 14};
    for (std::size_t i = 0; i < 8; ++i) to[i] = from[i];
    from = to - kPeriod[distance];
    for (std::size_t i = 8; i < length; i += 8) std::memcpy(to + i, from + i, 8);
  }
}

template <class Input, class Output>
MP64_ALWAYS_INLINE inline int decode(Input& in, Output& out, bool coded_literals, int dict_bits) {
  uint64_t bits = in.bits;
  int count = in.count;
  const uint8_t* next = in.next;
  const uint8_t* end = in.end;
  uint8_t* const win = out.bytes;
  std::size_t pos = out.pos;
  std::size_t start = out.start;
  const LengthTable& length_table = kLengthTables[dict_bits - kMinDictBits];
  const PairTable& pair_table = kPairTables[dict_bits - kMinDictBits];
  int result;

  const auto save_input = [&] {
    in.bits = bits;
    in.count = count;
    in.next = next;
  };
  const auto load_input = [&] {
    bits = in.bits;
    count = in.count;
    next = in.next;
    end = in.end;
  };

  for (;;) {
    if (pos >= Output::kFlushAt) {
      out.pos = pos;
      out.flush_full();
      pos = out.pos;
      start = out.start;
    }
    if (count >= kLongestItem) {
      // The register still holds a whole item: the refill can wait for the next one.
    } else if (end - next >= 8) {
      // Top the register up to 56..63 bits without a branch. The bits above `count` may already
      // hold a partial next byte; OR-ing the same byte in again leaves them unchanged.
      uint64_t word;
      std::memcpy(&word, next, 8);  // the stream is little-endian, as is the host
      bits |= word << count;
      next += (63 - count) >> 3;
      count |= 56;
    } else if (count < 32) {
      save_input();
      in.refill_slow();
      load_input();
      if (count <= 0) {
        result = kExplodeBadData;  // input ended without the end code
        break;
      }
    }

    if ((bits & 1) == 0) {
      if (!coded_literals) {
        // Plain literals: take as many as the register holds in one go.
        if (count < 9) {
          result = kExplodeBadData;
          break;
        }
        do {
          win[pos++] = static_cast<uint8_t>(bits >> 1);
          bits >>= 9;
          count -= 9;
        } while (count >= 9 && (bits & 1) == 0);  // at most 7, into the window's slack
        continue;
      }
      const uint16_t e = kLiteralTable[(bits >> 1) & ((1u << kMaxLiteralCodeBits) - 1)];
      const int used = 1 + (e >> 8);
      if (used > count) {
        result = kExplodeBadData;
        break;
      }
      win[pos++] = static_cast<uint8_t>(e);
      bits >>= used;
      count -= used;
      continue;
    }

    std::size_t length;
    std::size_t distance;
    int used;
    const PairEntry& pe = pair_table[(bits >> 1) & ((1u << kPairIndexBits) - 1)];
    if (pe.length != 0) {
      length = pe.length;
      distance = pe.base + ((bits >> pe.code_bits) & pe.low_mask);
      used = pe.item_bits;
    } else {
      const LengthEntry le = length_table[(bits >> 1) & ((1u << kMaxLengthCodeBits) - 1)];
      used = le.used_bits;
      length = le.base + ((bits >> used) & ((1u << le.extra_bits) - 1));
      used += le.extra_bits;
      if (length == kEndLength) {
        if (used > count) {
          result = kExplodeBadData;
          break;
        }
        bits >>= used;
        count -= used;
        result = kExplodeOk;
        break;
      }
      const uint16_t de = kDistanceTable[(bits >> used) & ((1u << kMaxDistanceCodeBits) - 1)];
      used += de >> 8;
      const int low_bits = le.low_bits;
      distance = ((static_cast<std::size_t>(de & 0xff) << low_bits) |
                  ((bits >> used) & ((1u << low_bits) - 1))) +
                 1;
      used += low_bits;
    }
    if (used > count || distance > pos - start) {
      result = kExplodeBadData;
      break;
    }
    bits >>= used;
    count -= used;
    copy_match(win + pos, distance, length);
    pos += length;
  }
  save_input();
  out.pos = pos;
  return result;
}

#if defined(__GNUC__) && defined(__x86_64__)
// The same decoder where the processor has BMI2: its shifts by a register count take any
// register and leave the flags alone, which the bit extraction does all the time.
template <class Input, class Output>
__attribute__((target("bmi2"))) int decode_bmi2(Input& in, Output& out, bool coded_literals,
                                                int dict_bits) {
  return decode(in, out, coded_literals, dict_bits);
}

bool have_bmi2() {
  static const bool yes = __builtin_cpu_supports("bmi2");
  return yes;
}
#endif

template <class Input, class Output>
int decode_best(Input& in, Output& out, bool coded_literals, int dict_bits) {
#if defined(__GNUC__) && defined(__x86_64__)
  if (have_bmi2()) return decode_bmi2(in, out, coded_literals, dict_bits);
#endif
  return decode(in, out, coded_literals, dict_bits);
}

}  // namespace

namespace {

template <std::size_t kRead, std::size_t kWrite>
int explode_with(ReadFn read, WriteFn write, void* ctx, std::size_t* stop_offset) {
  // Default-initialised, so that the buffers are not cleared first; on the heap, since the
  // streaming sizes are larger than a small stack likes.
  struct State {
    BitInput<kRead> in;
    Window<kWrite> out;
  };
  const std::unique_ptr<State> state(new State);
  BitInput<kRead>& in = state->in;
  in.read = read;
  in.ctx = ctx;
  Window<kWrite>& out = state->out;
  out.write = write;
  out.ctx = ctx;
  const auto stop = [&](int result, std::size_t offset) {
    if (stop_offset) *stop_offset = offset;
    return result;
  };

  if (in.fill() <= 4) return stop(kExplodeShortInput, 0);
  const int literal_mode = in.buffer[0];
  const int dict_bits = in.buffer[1];
  if (dict_bits < kMinDictBits || dict_bits > kMaxDictBits) return stop(kExplodeBadDictionary, 1);
  if (literal_mode != kLiteralsPlain && literal_mode != kLiteralsCoded) {
    return stop(kExplodeBadLiteralMode, 0);
  }
  in.next += 2;

  const int result = decode_best(in, out, literal_mode == kLiteralsCoded, dict_bits);
  const std::size_t item_offset = in.offset(result == kExplodeOk);
  out.flush_full();
  const std::size_t rest = out.pos - kHistory;
  if (result == kExplodeOk || rest > 0) write(out.bytes + kHistory, rest, ctx);
  return stop(result, item_offset);
}

}  // namespace

int explode(ReadFn read, WriteFn write, void* ctx, std::size_t* stop_offset) {
  return explode_with<kReadRequest, kWriteWindow>(read, write, ctx, stop_offset);
}

int explode_stream(ReadFn read, WriteFn write, void* ctx, std::size_t* stop_offset) {
  return explode_with<kStreamRequest, kStreamWrite>(read, write, ctx, stop_offset);
}

namespace {

struct MemoryStream {
  const uint8_t* data;
  std::size_t size;
  std::size_t pos;
  std::vector<uint8_t>* out;
};

std::size_t read_memory(uint8_t* buffer, std::size_t size, void* ctx) {
  auto& s = *static_cast<MemoryStream*>(ctx);
  const std::size_t n = std::min(size, s.size - s.pos);
  if (n) std::memcpy(buffer, s.data + s.pos, n);
  s.pos += n;
  return n;
}

void write_memory(const uint8_t* data, std::size_t size, void* ctx) {
  auto& s = *static_cast<MemoryStream*>(ctx);
  s.out->insert(s.out->end(), data, data + size);
}

}  // namespace

int explode_buffer(const uint8_t* data, std::size_t size, std::vector<uint8_t>& out,
                   std::size_t* stop_offset) {
  MemoryStream s{data, size, 0, &out};
  return explode(read_memory, write_memory, &s, stop_offset);
}

const char* explode_result_name(int result) {
  switch (result) {
    case kExplodeOk: return "success";
    case kExplodeBadDictionary: return "invalid dictionary size";
    case kExplodeBadLiteralMode: return "invalid literal mode";
    case kExplodeShortInput: return "input of 4 bytes or fewer";
    case kExplodeBadData: return "broken or truncated data";
    default: return "unknown result";
  }
}

}  // namespace dcl
