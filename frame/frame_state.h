// SPDX-License-Identifier: MIT
// The frame's program-wide variables: the PSP, the XMS driver's entry, the
// configuration record's switches and the first-run probes' scratch.
#pragma once
#include <cstdint>

#include "pc/regs.h"

namespace frame {

// The five bytes of "MP#64.CFG", as stored.
struct ConfigRecord {
  uint8_t adapter_code = 0;
  uint8_t music_wanted = 0;
  uint16_t mode640x480 = 0;
  uint8_t hidden_page_switch = 0;
};

// The value of `hidden_page_switch` that unlocks the hidden contents page.
// The program compares with it and never writes it (the file always gets 0).
constexpr uint8_t kHiddenPageUnlock = 0x40;

struct FrameState {
  uint16_t psp_seg = 0;
  // The XMS driver's entry (base/xms.h); 0:0 until a driver answers.
  pc::FarPtr xms_entry{};
  uint8_t music_wanted = 0;          // the configuration's music switch
  uint8_t hidden_page_switch = 0;    // as read from the configuration file
  uint16_t probe_detected_line = 0;  // written by the SB probe's interrupt routines
};

}  // namespace frame
