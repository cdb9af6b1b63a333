// SPDX-License-Identifier: MIT
// player_init's card step: the mixer's constant tables, the DmaBuffer's place,
// detection, and the output of the card found. Without a card only the timer
// is touched, by player_shutdown: it is set back to the standard rate.
#include "music/card_select.h"

#include "base/program_memory.h"
#include "music/card_output.h"
#include "music/detect_card.h"
#include "music/gus_output.h"
#include "music/sb_output.h"
#include "music/sb_tables.h"
#include "music/timer_irq.h"

namespace music {

void select_card(Program& p) {
  CardState& c = p.music.card;
  build_volume_table(c);
  build_pan_table(c);
  c.dma_area = uint32_t(frame::memory::kDmaSeg) << 4;
  c.dma_buffer = place_dma_buffer(c.dma_area);
  c.half_offset = -512;
  c.mix_fill = 0;
  detect_card(p);
  switch (p.music.player.card) {
    case kCardGus: p.music.output = &kGusOutput; break;
    case kCardSb: p.music.output = &kSbOutput; break;
    default: p.music.output = &kNoCardOutput; break;
  }
}

}  // namespace music
