// SPDX-License-Identifier: MIT
// Lookup tables of the decoder, all built at compile time from the code lengths in format.h.
#pragma once
#include <array>
#include <cstdint>

#include "dcl/format.h"

namespace dcl::decode_tables {

// Lookup table for a prefix code: indexed by the next `IndexBits` stream bits, each entry holds
// the code length in the high byte and the symbol in the low byte.
template <int IndexBits, std::size_t N>
constexpr std::array<uint16_t, (1u << IndexBits)> decode_table(
    const std::array<uint8_t, N>& bits, const std::array<uint16_t, N>& codes) {
  std::array<uint16_t, (1u << IndexBits)> table{};
  for (std::size_t sym = 0; sym < N; ++sym) {
    const unsigned len = bits[sym];
    for (unsigned high = 0; high < (1u << (IndexBits - len)); ++high) {
      table[codes[sym] | (high << len)] = static_cast<uint16_t>((len << 8) | sym);
    }
  }
  return table;
}

// Length codes resolve straight to what the copy needs, for each dictionary size.
struct LengthEntry {
  uint8_t used_bits;  // flag bit and code
  uint8_t extra_bits;
  uint8_t low_bits;  // distance bits after the distance code
  uint8_t unused;
  uint16_t base;
};

using LengthTable = std::array<LengthEntry, (1u << kMaxLengthCodeBits)>;

constexpr std::array<LengthTable, kMaxDictBits - kMinDictBits + 1> length_tables() {
  const auto symbols = decode_table<kMaxLengthCodeBits>(kLengthCodeBits, kLengthCodes);
  std::array<LengthTable, kMaxDictBits - kMinDictBits + 1> tables{};
  for (int dict_bits = kMinDictBits; dict_bits <= kMaxDictBits; ++dict_bits) {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const int sym = symbols[i] & 0xff;
      tables[dict_bits - kMinDictBits][i] = {
          static_cast<uint8_t>(1 + (symbols[i] >> 8)), kLengthExtraBits[sym],
          static_cast<uint8_t>(distance_low_bits(kLengthBase[sym], dict_bits)), 0,
          kLengthBase[sym]};
    }
  }
  return tables;
}

inline constexpr auto kLiteralTable =
    decode_table<kMaxLiteralCodeBits>(kLiteralCodeBits, kLiteralCodes);
inline constexpr auto kLengthTables = length_tables();
inline constexpr auto kDistanceTable =
    decode_table<kMaxDistanceCodeBits>(kDistanceCodeBits, kDistanceCodes);

// Most copies have a length without extra bits and short codes: one lookup on the 11 bits after
// the flag resolves length and distance code together, into what the copy needs as it stands:
// the distance is base + ((bits >> code_bits) & low_mask), and the item takes code_bits plus
// the low bits. An entry with length 0 is not resolved (its codes run past the index, or the
// length has extra bits).
inline constexpr int kPairIndexBits = 11;
struct PairEntry {
  uint8_t code_bits;  // flag, length code and distance code
  uint8_t item_bits;  // code_bits and the low distance bits
  uint16_t length;    // 0: not resolved
  uint16_t base;      // distance symbol shifted over the low bits, plus 1
  uint16_t low_mask;  // the low distance bits' mask
};
using PairTable = std::array<PairEntry, (1u << kPairIndexBits)>;

constexpr std::array<PairTable, kMaxDictBits - kMinDictBits + 1> pair_tables() {
  const auto lengths = decode_table<kMaxLengthCodeBits>(kLengthCodeBits, kLengthCodes);
  const auto distances = decode_table<kMaxDistanceCodeBits>(kDistanceCodeBits, kDistanceCodes);
  std::array<PairTable, kMaxDictBits - kMinDictBits + 1> tables{};
  for (int dict_bits = kMinDictBits; dict_bits <= kMaxDictBits; ++dict_bits) {
    for (unsigned i = 0; i < (1u << kPairIndexBits); ++i) {
      const unsigned le = lengths[i & ((1u << kMaxLengthCodeBits) - 1)];
      const unsigned len_bits = le >> 8;
      const unsigned sym = le & 0xff;
      if (kLengthExtraBits[sym] != 0) continue;
      const unsigned de = distances[(i >> len_bits) & ((1u << kMaxDistanceCodeBits) - 1)];
      const unsigned dist_bits = de >> 8;
      if (len_bits + dist_bits > kPairIndexBits) continue;  // the code runs past the index
      const unsigned length = kLengthBase[sym];
      const unsigned low_bits = static_cast<unsigned>(distance_low_bits(length, dict_bits));
      const unsigned code_bits = 1 + len_bits + dist_bits;
      tables[dict_bits - kMinDictBits][i] = {
          static_cast<uint8_t>(code_bits), static_cast<uint8_t>(code_bits + low_bits),
          static_cast<uint16_t>(length), static_cast<uint16_t>(((de & 0xff) << low_bits) + 1),
          static_cast<uint16_t>((1u << low_bits) - 1)};
    }
  }
  return tables;
}

inline constexpr auto kPairTables = pair_tables();

}  // namespace dcl::decode_tables
