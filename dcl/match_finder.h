// SPDX-License-Identifier: MIT
// Match finder over a sliding dictionary for the implode encoder's parser: a binary search tree
// of the window's suffixes per 3-byte hash, newest position at the root, as in LZMA's "bt"
// finders. Since newer nodes sit above older ones, the first node on the search path that
// shares L bytes with the current position is the nearest such position, so one walk yields
// the smallest distance for every length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dcl/format.h"

namespace dcl {

struct MatchCandidate {
  uint16_t length;
  uint16_t distance;
};

// The copies available at one position: the nearest earlier occurrence of its first two bytes
// (0 if none lies within `kMaxDistanceForLength2`), and copies of 3 bytes or more with strictly
// rising length, each at the smallest distance found for it.
struct MatchSet {
  unsigned length2_distance = 0;
  int count = 0;
  MatchCandidate candidates[kMaxMatch];
};

class MatchFinder {
 public:
  // `window` is the dictionary size; `max_depth` bounds the tree nodes visited per position.
  MatchFinder(const uint8_t* data, std::size_t size, unsigned window, int max_depth);

  // Finds the copies for `pos` and enters `pos` in the tree. Positions must come in rising
  // order, each exactly once through find() or insert().
  void find(std::size_t pos, MatchSet& out);
  void insert(std::size_t pos);

 private:
  static constexpr int kHashBits = 16;
  static constexpr std::size_t kRing = 2 * kMaxDict;  // tree slots, by position mod kRing
  unsigned hash3(std::size_t pos) const;
  unsigned pair(std::size_t pos) const { return data_[pos] | (data_[pos + 1] << 8); }
  unsigned common_length(std::size_t a, std::size_t b, unsigned start, unsigned limit) const;
  void walk_tree(std::size_t pos, MatchSet* out);
  void scan_tail(std::size_t pos, MatchSet& out) const;

  const uint8_t* data_;
  std::size_t size_;
  unsigned window_;
  int max_depth_;
  std::vector<int32_t> root_;   // tree root (newest position) of each 3-byte hash
  std::vector<int32_t> child_;  // lower and higher subtree of each position's node
  std::vector<int32_t> last2_;  // last position of each 2-byte value
};

}  // namespace dcl
