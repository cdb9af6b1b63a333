// SPDX-License-Identifier: MIT
// Plugs the motherboard's DMA controller and the sound card the options name
// (MachineConfig::card, its port, IRQ and DMA channel) into a machine.
#pragma once

#include "pc/machine.h"

namespace pc {

void add_sound_devices(Machine& m);

}  // namespace pc
