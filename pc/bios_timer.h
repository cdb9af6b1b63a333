// SPDX-License-Identifier: MIT
// The system BIOS timer routine (INT 08h): counts ticks in the BIOS data area.
#pragma once
#include "pc/machine.h"

namespace pc {

class BiosTimer : public Device {
 public:
  explicit BiosTimer(Machine& m);
  const char* name() const override { return "bios-timer"; }
  uint32_t ticks() const;
  void set_ticks(uint32_t ticks);

 private:
  Machine& m_;
};

}  // namespace pc
