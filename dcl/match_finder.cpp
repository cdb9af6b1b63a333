// SPDX-License-Identifier: MIT
#include "dcl/match_finder.h"

#include <algorithm>
#include <cstring>

namespace dcl {

MatchFinder::MatchFinder(const uint8_t* data, std::size_t size, unsigned window, int max_depth)
    : data_(data),
      size_(size),
      window_(window),
      max_depth_(max_depth),
      root_(std::size_t{1} << kHashBits, -1),
      child_(2 * kRing, -1),
      last2_(65536, -1) {}

unsigned MatchFinder::hash3(std::size_t pos) const {
  const uint32_t v = data_[pos] | (data_[pos + 1] << 8) | (data_[pos + 2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

unsigned MatchFinder::common_length(std::size_t a, std::size_t b, unsigned start,
                                    unsigned limit) const {
  unsigned n = start;
  while (n + 8 <= limit) {
    uint64_t x, y;
    std::memcpy(&x, data_ + a + n, 8);
    std::memcpy(&y, data_ + b + n, 8);
    if (x != y) return n + static_cast<unsigned>(__builtin_ctzll(x ^ y) >> 3);
    n += 8;
  }
  while (n < limit && data_[a + n] == data_[b + n]) ++n;
  return n;
}

// Walks from the hash's root towards `pos`'s place in key order, recording every match longer
// than those before it, and rebuilds the tree with `pos` as the new root on the way. Only used
// while a whole kMaxMatch-byte key follows `pos`, so that any two keys compare fully.
void MatchFinder::walk_tree(std::size_t pos, MatchSet* out) {
  const unsigned h = hash3(pos);
  int32_t cur = root_[h];
  root_[h] = static_cast<int32_t>(pos);
  int32_t* lower = &child_[2 * (pos % kRing)];       // where the next smaller key hangs
  int32_t* higher = &child_[2 * (pos % kRing) + 1];  // where the next greater key hangs
  unsigned lower_len = 0, higher_len = 0;            // bytes shared with those bounds
  unsigned best = 2;
  for (int depth = max_depth_;; --depth) {
    if (cur < 0 || depth == 0 || pos - static_cast<std::size_t>(cur) > window_) {
      *lower = *higher = -1;  // everything below is older than the window, or past the budget
      return;
    }
    const auto c = static_cast<std::size_t>(cur);
    int32_t* node = &child_[2 * (c % kRing)];
    // Every key between the two bounds shares at least the shorter of their prefixes.
    const unsigned len = common_length(c, pos, std::min(lower_len, higher_len), kMaxMatch);
    if (out && len > best) {
      out->candidates[out->count++] = {static_cast<uint16_t>(len), static_cast<uint16_t>(pos - c)};
      best = len;
    }
    if (len == kMaxMatch) {
      // Equal keys: `pos` takes the older node's place and subtrees.
      *lower = node[0];
      *higher = node[1];
      return;
    }
    if (data_[c + len] < data_[pos + len]) {
      *lower = cur;
      lower = &node[1];
      cur = node[1];
      lower_len = len;
    } else {
      *higher = cur;
      higher = &node[0];
      cur = node[0];
      higher_len = len;
    }
  }
}

// The last positions, whose keys are cut short by the end of the input, try every distance.
void MatchFinder::scan_tail(std::size_t pos, MatchSet& out) const {
  const auto limit = static_cast<unsigned>(std::min<std::size_t>(kMaxMatch, size_ - pos));
  const std::size_t reach = std::min<std::size_t>(window_, pos);
  unsigned best = 2;
  for (std::size_t d = 1; d <= reach && best < limit; ++d) {
    const unsigned len = common_length(pos - d, pos, 0, limit);
    if (len > best) {
      out.candidates[out.count++] = {static_cast<uint16_t>(len), static_cast<uint16_t>(d)};
      best = len;
    }
  }
}

void MatchFinder::insert(std::size_t pos) {
  if (pos + 1 >= size_) return;
  last2_[pair(pos)] = static_cast<int32_t>(pos);
  if (pos + kMaxMatch <= size_) walk_tree(pos, nullptr);
}

void MatchFinder::find(std::size_t pos, MatchSet& out) {
  out.length2_distance = 0;
  out.count = 0;
  if (pos + 1 >= size_) return;
  const int32_t p2 = last2_[pair(pos)];
  const std::size_t near_limit = std::min<std::size_t>(window_, kMaxDistanceForLength2);
  if (p2 >= 0 && pos - static_cast<std::size_t>(p2) <= near_limit) {
    out.length2_distance = static_cast<unsigned>(pos - static_cast<std::size_t>(p2));
  }
  last2_[pair(pos)] = static_cast<int32_t>(pos);
  if (pos + kMaxMatch <= size_) {
    walk_tree(pos, &out);
  } else if (pos + 2 < size_) {
    scan_tail(pos, out);
  }
}

}  // namespace dcl
