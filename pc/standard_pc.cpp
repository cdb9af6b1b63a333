// SPDX-License-Identifier: MIT
#include "pc/standard_pc.h"

#include "pc/bios_timer.h"

namespace pc {

std::unique_ptr<Machine> make_standard_pc(const MachineConfig& config) {
  auto m = std::make_unique<Machine>(config);
  m->add(std::make_unique<BiosTimer>(*m));
  // Devices, in the order a PC's BIOS brings them up. One line each.
  // [video]
  // [dos]
  // [keyboard]
  // [mouse]
  // [xms]
  // [sound]
  return m;
}

}  // namespace pc
