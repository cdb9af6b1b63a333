// SPDX-License-Identifier: MIT
// player_service: the sequencer's ticks with the card's output between them.
#include <algorithm>

#include "music/card_output.h"
#include "music/player.h"
#include "music/sequencer.h"

namespace music {

void player_service(Program& p) {
  PlayerState& s = p.music.player;
  if (s.row == kRowNotStarted) {  // the first call takes order 0 and reads row 0
    next_order(p);
    s.row = kRowBeforeFirst;
    s.tick_counter = 1;
    s.samples_left_in_tick = 0;
  }
  const CardOutput& out = card_output(p);
  const uint32_t budget = out.frames_per_call && out.mix ? out.frames_per_call(p) : 0;
  if (budget == 0) {
    // Exactly one tick (UltraSound, no card).
    if (s.samples_left_in_tick == 0) begin_tick(p);
    s.frame_clock += s.samples_left_in_tick;
    s.samples_left_in_tick = 0;
  } else {
    // A batch of frames (Sound Blaster), ticks beginning inside it as they fall due.
    for (uint32_t left = budget; left > 0;) {
      if (s.samples_left_in_tick == 0) begin_tick(p);
      const uint32_t n = std::min(s.samples_left_in_tick, left);
      if (n == 0) break;
      out.mix(p, n);
      s.samples_left_in_tick -= n;
      left -= n;
      s.frame_clock += n;
    }
  }
  if (out.finish_call) out.finish_call(p);
}

}  // namespace music
