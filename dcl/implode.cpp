// SPDX-License-Identifier: MIT
// The parse is a shortest path over byte positions: every literal and every copy the match
// finder offers is an edge weighted by its exact size in bits, and the cheapest path to the end
// is the stream. For a copy of a given length the nearest source is always cheapest, since
// distance codes never get shorter with the distance, so the finder's candidates (rising length,
// smallest distance for each) cover every edge worth having.
#include "dcl/implode.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "dcl/bit_writer.h"
#include "dcl/format.h"
#include "dcl/match_finder.h"

namespace dcl {
namespace {

// A copy of the greatest length is taken as it stands: the positions it covers are entered in
// the match finder but not searched, which keeps long runs cheap.
constexpr unsigned kTakeWholeLength = kMaxMatch;

// Size in bits of each item, flag bit included.
struct CostModel {
  std::array<uint32_t, 256> literal{};
  std::array<uint32_t, kMaxMatch + 1> length{};                  // flag, length code, extra bits
  std::array<uint32_t, kMaxDict + 1> distance{};                 // for copies of 3 bytes or more
  std::array<uint32_t, kMaxDistanceForLength2 + 1> distance2{};  // for copies of 2 bytes

  CostModel(int literal_coding, int dict_bits) {
    for (int c = 0; c < 256; ++c) {
      literal[c] = 1 + (literal_coding == kLiteralsCoded ? kLiteralCodeBits[c] : 8u);
    }
    for (unsigned len = kMinMatch; len <= kMaxMatch; ++len) {
      const int sym = length_symbol(len);
      length[len] = 1 + kLengthCodeBits[sym] + kLengthExtraBits[sym];
    }
    for (unsigned d = 1; d <= kMaxDict; ++d) {
      const unsigned sym = (d - 1) >> dict_bits;
      distance[d] = sym < kDistanceSymbols ? kDistanceCodeBits[sym] + dict_bits : 0;
    }
    for (unsigned d = 1; d <= kMaxDistanceForLength2; ++d) {
      distance2[d] = kDistanceCodeBits[(d - 1) >> 2] + 2;
    }
  }
};

// The chosen way into each position: length 0 for a literal.
struct Step {
  uint16_t length;
  uint16_t distance;
};

// The steps that code data[begin, size); the bytes before `begin` are history that copies may
// reach back into.
std::vector<Step> parse(const uint8_t* data, std::size_t begin, std::size_t size,
                        const ImplodeOptions& options, const CostModel& costs) {
  constexpr uint32_t kUnreached = std::numeric_limits<uint32_t>::max();
  MatchFinder finder(data, size, options.dict_bytes, options.search_depth);
  for (std::size_t i = 0; i < begin; ++i) finder.insert(i);
  data += begin;
  size -= begin;
  std::vector<uint32_t> cost(size + 1, kUnreached);
  std::vector<Step> way(size + 1, Step{0, 0});
  cost[0] = 0;
  MatchSet matches;
  std::size_t covered_until = 0;  // positions before this lie inside a copy taken whole

  const auto relax = [&](std::size_t to, uint32_t c, unsigned len, unsigned dist) {
    if (c < cost[to]) {
      cost[to] = c;
      way[to] = {static_cast<uint16_t>(len), static_cast<uint16_t>(dist)};
    }
  };

  for (std::size_t i = 0; i < size; ++i) {
    const uint32_t here = cost[i];
    relax(i + 1, here + costs.literal[data[i]], 0, 0);
    if (i < covered_until) {
      finder.insert(begin + i);
      continue;
    }
    finder.find(begin + i, matches);
    if (matches.length2_distance) {
      relax(i + 2, here + costs.length[2] + costs.distance2[matches.length2_distance], 2,
            matches.length2_distance);
    }
    unsigned len = 3;
    for (int k = 0; k < matches.count; ++k) {
      const MatchCandidate m = matches.candidates[k];
      const uint32_t base = here + costs.distance[m.distance];
      for (; len <= m.length; ++len) relax(i + len, base + costs.length[len], len, m.distance);
    }
    if (matches.count > 0) {
      const MatchCandidate longest = matches.candidates[matches.count - 1];
      if (longest.length >= kTakeWholeLength) covered_until = i + longest.length;
    }
  }

  // Walk back from the end and return the steps in stream order.
  std::vector<Step> steps;
  for (std::size_t pos = size; pos > 0;) {
    const Step s = way[pos];
    steps.push_back(s);
    pos -= s.length ? s.length : 1;
  }
  return {steps.rbegin(), steps.rend()};
}

void put_length(BitWriter& bits, unsigned length) {
  const int sym = length_symbol(length);
  bits.put(1, 1);
  bits.put(kLengthCodes[sym], kLengthCodeBits[sym]);
  bits.put(length - kLengthBase[sym], kLengthExtraBits[sym]);
}

int dict_bits_of(const ImplodeOptions& options) {
  int dict_bits = 0;
  switch (options.dict_bytes) {
    case 1024: dict_bits = 4; break;
    case 2048: dict_bits = 5; break;
    case 4096: dict_bits = 6; break;
    default: throw std::invalid_argument("dictionary size must be 1024, 2048 or 4096");
  }
  if (options.literal_coding != kLiteralsPlain && options.literal_coding != kLiteralsCoded) {
    throw std::invalid_argument("literal coding must be 0 or 1");
  }
  if (options.search_depth < 1) throw std::invalid_argument("search depth must be positive");
  return dict_bits;
}

// Codes the steps over data[0, ...).
void put_steps(BitWriter& bits, const uint8_t* data, const std::vector<Step>& steps,
               const ImplodeOptions& options, int dict_bits) {
  std::size_t pos = 0;
  for (const Step s : steps) {
    if (s.length == 0) {
      const uint8_t c = data[pos++];
      bits.put(0, 1);
      if (options.literal_coding == kLiteralsCoded) {
        bits.put(kLiteralCodes[c], kLiteralCodeBits[c]);
      } else {
        bits.put(c, 8);
      }
      continue;
    }
    put_length(bits, s.length);
    const int low_bits = distance_low_bits(s.length, dict_bits);
    const unsigned d = s.distance - 1u;
    const unsigned sym = d >> low_bits;
    bits.put(kDistanceCodes[sym], kDistanceCodeBits[sym]);
    bits.put(d & ((1u << low_bits) - 1), low_bits);
    pos += s.length;
  }
}

}  // namespace

std::vector<uint8_t> implode(const uint8_t* data, std::size_t size, const ImplodeOptions& options) {
  const int dict_bits = dict_bits_of(options);
  const CostModel costs(options.literal_coding, dict_bits);
  const std::vector<Step> steps = parse(data, 0, size, options, costs);

  std::vector<uint8_t> out;
  out.reserve(size / 2 + 16);
  out.push_back(static_cast<uint8_t>(options.literal_coding));
  out.push_back(static_cast<uint8_t>(dict_bits));
  BitWriter bits(out);
  put_steps(bits, data, steps, options, dict_bits);
  put_length(bits, kEndLength);
  bits.finish();
  while (out.size() < 5) out.push_back(0);
  return out;
}

bool implode_stream(StreamRead read, StreamWrite write, void* ctx, const ImplodeOptions& options) {
  const int dict_bits = dict_bits_of(options);
  const CostModel costs(options.literal_coding, dict_bits);
  // The dictionary's worth of history, then the block being parsed.
  const std::size_t history = options.dict_bytes;
  std::vector<uint8_t> buffer(history + kImplodeBlock);
  std::vector<uint8_t> out;
  out.reserve(kImplodeBlock / 2 + 16);
  out.push_back(static_cast<uint8_t>(options.literal_coding));
  out.push_back(static_cast<uint8_t>(dict_bits));
  BitWriter bits(out);
  std::size_t written = 0;
  const auto drain = [&] {
    if (!out.empty() && !write(out.data(), out.size(), ctx)) return false;
    written += out.size();
    out.clear();
    return true;
  };
  std::size_t kept = 0;  // history bytes at the buffer's start
  for (bool input_left = true; input_left;) {
    std::size_t filled = kept;
    while (filled < buffer.size()) {
      const std::size_t want = std::min(kStreamChunk, buffer.size() - filled);
      const long got = read(buffer.data() + filled, want, ctx);
      if (got < 0) return false;
      if (got == 0) {
        input_left = false;
        break;
      }
      filled += std::min(static_cast<std::size_t>(got), want);
    }
    if (filled > kept) {
      const std::vector<Step> steps = parse(buffer.data(), kept, filled, options, costs);
      put_steps(bits, buffer.data() + kept, steps, options, dict_bits);
      if (!drain()) return false;
    }
    kept = std::min(filled, history);
    std::memmove(buffer.data(), buffer.data() + filled - kept, kept);
  }
  put_length(bits, kEndLength);
  bits.finish();
  while (written + out.size() < 5) out.push_back(0);
  return drain();
}

}  // namespace dcl
