// SPDX-License-Identifier: MIT
#include "pc/sound/sound_cards.h"

#include "pc/sound/dma.h"
#include "pc/sound/gus.h"
#include "pc/sound/sound_blaster.h"

namespace pc {

// Gives the machine a DMA controller and at most the one sound card its configuration names.
void add_sound_devices(Machine& m) {
  const MachineConfig& c = m.config();
  // A Sound Blaster keeps this reference, so a controller the machine already has is reused, not
  // doubled.
  Dma& dma = m.find<Dma>() ? *m.find<Dma>() : m.add(std::make_unique<Dma>(m));
  switch (c.card) {
    case CardKind::Sb:
      m.add(std::make_unique<SoundBlaster>(m, dma, SbModel::Sb, c.sb_port, c.sb_irq, c.sb_dma));
      break;
    case CardKind::SbPro:
      m.add(std::make_unique<SoundBlaster>(m, dma, SbModel::SbPro, c.sb_port, c.sb_irq, c.sb_dma));
      break;
    case CardKind::Sb16:
      m.add(std::make_unique<SoundBlaster>(m, dma, SbModel::Sb16, c.sb_port, c.sb_irq, c.sb_dma));
      break;
    // Gets only its port here, no DMA reference.
    case CardKind::Gus: m.add(std::make_unique<Gus>(m, c.gus_port)); break;
    case CardKind::None: break;
  }
}

}  // namespace pc
