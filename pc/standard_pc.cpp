// SPDX-License-Identifier: MIT
#include "pc/standard_pc.h"

#include "pc/bios_interrupts.h"
#include "pc/bios_timer.h"
#include "pc/dos/dos_services.h"        // [dos]
#include "pc/keyboard/keyboard_bios.h"  // [keyboard]
#include "pc/mouse/mouse_driver.h"      // [mouse]
#include "pc/sound/sound_cards.h"       // [sound]
#include "pc/video/video_bios.h"        // [video]
#include "pc/xms/xms_driver.h"          // [xms]

namespace pc {

std::unique_ptr<Machine> make_standard_pc(const MachineConfig& config) {
  auto m = std::make_unique<Machine>(config);
  install_bios_interrupts(*m);  // first: the devices' own routines replace these
  m->add(std::make_unique<BiosTimer>(*m));
  // Devices, in the order a PC's BIOS brings them up. One line each.
  video::install_video(*m);                    // [video]
  m->add(std::make_unique<DosServices>(*m));   // [dos]
  m->add(std::make_unique<KeyboardBios>(*m));  // [keyboard]
  m->add(std::make_unique<MouseDriver>(*m));   // [mouse]
  m->add(std::make_unique<XmsDriver>(*m));     // [xms]
  add_sound_devices(*m);                       // [sound]
  return m;
}

}  // namespace pc
