// SPDX-License-Identifier: MIT
#include "tools/compose/song_length.h"

#include <set>
#include <utility>
#include <vector>

namespace compose {

namespace {

uint32_t frames_per_tick(int tempo) {
  // The division drops the fraction: tempo 125 gives 110250 / 250 = 441 frames. Tempo 0 adds no
  // time instead of dividing by zero.
  return tempo > 0 ? uint32_t(22050 * 5 / (2 * tempo)) : 0;
}

// The next playable order at or after `index` (markers skipped), or -1 at the end.
int playable(const s3m::Module& m, int index) {
  for (int i = index; i >= 0 && i < int(m.orders.size()); ++i) {
    if (m.orders[size_t(i)] == s3m::kOrderEnd) return -1;
    if (m.orders[size_t(i)] != s3m::kOrderMarker) return i;
  }
  return -1;
}

}  // namespace

SongLength first_pass_length(const s3m::Module& m) {
  SongLength out;
  int speed = m.speed, tempo = m.tempo;
  int loop_row = 0, loop_count = -1;   // -1: no loop running
  std::set<std::pair<int, int>> seen;  // (order, row) reached by a step of the order list
  int order = playable(m, 0), row = 0;
  if (order < 0) return out;
  seen.insert({order, 0});
  // The cap ends songs whose pattern loops never let them reach a repeated order step.
  while (out.rows < 100000) {
    const uint8_t pattern = m.orders[size_t(order)];
    int delay = 0, jump_order = -1, break_row = -1, next_row = row + 1;
    // A pattern number past the list plays as empty rows.
    if (pattern < m.patterns.size())
      for (const s3m::Cell& c : m.patterns[pattern].cells) {
        if (c.row != row) continue;
        const int x = c.info >> 4, y = c.info & 15;
        switch (c.effect) {
          case 1: speed = c.info ? c.info : speed; break;
          // A break row set by an earlier cell of this row is kept, so a jump and a break together
          // pick both order and row.
          case 2: jump_order = c.info, break_row = break_row < 0 ? 0 : break_row; break;
          case 3: break_row = x * 10 + y; break;
          case 20: tempo = c.info; break;
          case 19:
            if (x == 0xB && y == 0) loop_row = row;
            if (x == 0xB && y != 0) {
              // With y = 2 the count runs 2, 1, 0: two jumps back, then the third pass falls
              // through and leaves -1, ready for another loop. The section sounds three times.
              if (loop_count < 0) loop_count = y;
              if (loop_count-- > 0) next_row = loop_row;
            }
            if (x == 0xE) delay = y;
            break;
          default: break;
        }
      }
    // Speed and tempo set on this row already count for it: 6 ticks of 441 frames make 2646, or
    // 5292 with a delay of 1.
    out.frames += uint64_t(speed) * frames_per_tick(tempo) * uint64_t(1 + delay);
    ++out.rows;
    int target_order = -1, target_row = 0;
    // A jump or break overrides the pattern loop's next row.
    if (jump_order >= 0 || break_row >= 0) {
      target_order = jump_order >= 0 ? playable(m, jump_order) : playable(m, order + 1);
      target_row = break_row < 0 ? 0 : break_row;
    } else if (next_row >= 64) {
      target_order = playable(m, order + 1);
    } else {
      row = next_row;
      continue;
    }
    loop_row = 0;
    // Only entries through the order list are recorded, so rows repeated by a pattern loop don't
    // end the count.
    if (target_order < 0 || !seen.insert({target_order, target_row}).second) break;
    order = target_order;
    row = target_row;
  }
  return out;
}

}  // namespace compose
