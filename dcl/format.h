// SPDX-License-Identifier: MIT
// The fixed layout of a DCL implode stream, shared by the encoder and the decoder.
//
// A stream starts with two bytes: the literal coding (0: literals are plain 8-bit values,
// 1: literals use the fixed literal code) and the dictionary size as log2(size) - 6 (4, 5, 6
// for 1, 2 and 4 KB). Then follows a bit stream, least significant bit of each byte first.
// Every item starts with one flag bit: 0 for a literal, 1 for a copy. A copy is a length code
// with extra bits (length 519 ends the stream), then a distance code followed by the distance's
// low bits: 2 low bits for length 2, the dictionary's 4, 5 or 6 bits otherwise. The three fixed
// prefix codes are canonical codes of the lengths below whose bits are stored complemented,
// most significant code bit first.
#pragma once
#include <array>
#include <cstdint>

namespace dcl {

inline constexpr int kLiteralsPlain = 0;
inline constexpr int kLiteralsCoded = 1;
inline constexpr int kMinDictBits = 4;  // 1 KB dictionary
inline constexpr int kMaxDictBits = 6;  // 4 KB dictionary
inline constexpr unsigned kMaxDict = 4096;
inline constexpr unsigned kMinMatch = 2;
inline constexpr unsigned kMaxMatch = 518;
inline constexpr unsigned kEndLength = 519;
inline constexpr unsigned kMaxDistanceForLength2 = 256;  // 6 code bits and 2 low bits
inline constexpr int kLengthSymbols = 16;
inline constexpr int kDistanceSymbols = 64;
inline constexpr int kMaxLiteralCodeBits = 13;
inline constexpr int kMaxLengthCodeBits = 7;
inline constexpr int kMaxDistanceCodeBits = 8;

// Code length of every literal byte value under literal coding 1.
inline constexpr std::array<uint8_t, 256> kLiteralCodeBits = {
    11, 12, 12, 12, 12, 12, 12, 12, 12, 8,  7,  12, 12, 7,  12, 12,  // 00
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,  // 10
    4,  10, 8,  12, 10, 12, 10, 8,  7,  7,  8,  9,  7,  6,  7,  8,   // 20
    7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8,  12, 11, 7,  9,  11,  // 30
    12, 6,  7,  6,  6,  5,  7,  8,  8,  6,  11, 9,  6,  7,  6,  6,   // 40
    7,  11, 6,  6,  6,  7,  9,  8,  9,  9,  11, 8,  11, 9,  12, 8,   // 50
    12, 5,  6,  6,  6,  5,  6,  6,  6,  5,  11, 7,  5,  6,  5,  5,   // 60
    6,  10, 5,  5,  5,  5,  8,  7,  8,  8,  10, 11, 11, 12, 12, 12,  // 70
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 80
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // 90
    13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // A0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // B0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // C0
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,  // D0
    13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,  // E0
    13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,  // F0
};

// Length symbols: code length, base length and count of extra bits. Symbol 0 is length 3,
// symbol 1 length 2 (the most frequent copy is the 3-byte one).
inline constexpr std::array<uint8_t, kLengthSymbols> kLengthCodeBits = {2, 3, 3, 3, 4, 4, 4, 5,
                                                                        5, 5, 5, 6, 6, 6, 7, 7};
inline constexpr std::array<uint16_t, kLengthSymbols> kLengthBase = {
    3, 2, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264};
inline constexpr std::array<uint8_t, kLengthSymbols> kLengthExtraBits = {0, 0, 0, 0, 0, 0, 0, 0,
                                                                         1, 2, 3, 4, 5, 6, 7, 8};

// Code length of each distance symbol (the distance's high bits).
inline constexpr std::array<uint8_t, kDistanceSymbols> kDistanceCodeBits = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6,  //
    6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  //
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  //
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,  //
};

// The bits of each symbol's code in stream order: bit 0 is the first bit on the wire.
template <std::size_t N>
constexpr std::array<uint16_t, N> stream_codes(const std::array<uint8_t, N>& bits) {
  std::array<uint16_t, N> out{};
  unsigned code = 0;
  int prev_len = 0;
  for (int len = 1; len <= 16; ++len) {
    for (std::size_t sym = 0; sym < N; ++sym) {
      if (bits[sym] != len) continue;
      code <<= (len - prev_len);
      prev_len = len;
      const unsigned stored = ~code & ((1u << len) - 1);  // bits go out complemented
      unsigned reversed = 0;                              // and most significant first
      for (int b = 0; b < len; ++b) reversed |= ((stored >> b) & 1u) << (len - 1 - b);
      out[sym] = static_cast<uint16_t>(reversed);
      ++code;
    }
  }
  return out;
}

inline constexpr auto kLiteralCodes = stream_codes(kLiteralCodeBits);
inline constexpr auto kLengthCodes = stream_codes(kLengthCodeBits);
inline constexpr auto kDistanceCodes = stream_codes(kDistanceCodeBits);

// The length symbol that carries a copy length of 2..519.
constexpr int length_symbol(unsigned length) {
  if (length == 2) return 1;
  if (length == 3) return 0;
  int sym = kLengthSymbols - 1;
  while (kLengthBase[sym] > length) --sym;
  return sym;
}

// Low distance bits stored after the distance code for a copy of this length.
constexpr int distance_low_bits(unsigned length, int dict_bits) {
  return length == 2 ? 2 : dict_bits;
}

}  // namespace dcl
