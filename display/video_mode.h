// SPDX-License-Identifier: MIT
// Entering the chosen adapter's 256-colour mode, the adapters' BIOS mode words,
// the VESA window factor and the video BIOS refresh switch.
#pragma once
#include <array>
#include <cstdint>

#include "display/display_state.h"

struct Program;

namespace display {

inline constexpr uint8_t kAdapterCount = 23;  // codes 0 to 22
inline constexpr uint8_t kAdapterVesa = 1;
inline constexpr uint8_t kAdapterEverex = 12;

// ModeTable: one row of mode words (AX for INT 10h) per adapter code, columns
// 640x480, 640x400, 800x600. The MX-86010 v2.0 (code 22) has no mode of record;
// it is given 5Eh, the 640 x 480 x 256 mode its stand-in chip's BIOS answers to.
inline constexpr std::array<ModeWords, kAdapterCount> kModeTable = {{
    {0x005F, 0x005E, 0x005C},  // 0 WD Paradise
    {0x4F02, 0x4F02, 0x4F02},  // 1 VESA
    {0x005D, 0x005C, 0x005E},  // 2 Trident
    {0x002E, 0x002F, 0x0030},  // 3 ET4000 compatibles
    {0x0067, 0x0066, 0x0069},  // 4 Video 7
    {0x0062, 0x0061, 0x0063},  // 5 ATI
    {0x0061, 0x0060, 0x0062},  // 6 Ahead A
    {0x0061, 0x0060, 0x0062},  // 7 Ahead B
    {0x002E, 0x002F, 0x0030},  // 8 Diamond SpeedStar 24
    {0x002E, 0x002F, 0x0030},  // 9 STB
    {0x005F, 0x005E, 0x005C},  // 10 NCR
    {0x002E, 0x002E, 0x0030},  // 11 ET3000 compatibles
    {0x0000, 0x0000, 0x0001},  // 12 Everex: flags, not mode numbers
    {0x0053, 0x0053, 0x0054},  // 13 Oak
    {0x0079, 0x0078, 0x007B},  // 14 Chips and Technologies
    {0x0026, 0x0025, 0x0027},  // 15 Realtek
    {0x0069, 0x0069, 0x006B},  // 16 S3 80x/865/911
    {0x005F, 0x005F, 0x005C},  // 17 Cirrus Logic, AVGA
    {0x0059, 0x0058, 0x005A},  // 18 MX-68010
    {0x002D, 0x002D, 0x002B},  // 19 Primus P-2000
    {0x002A, 0x0029, 0x002C},  // 20 Avance AL-2101
    {0x002E, 0x002E, 0x002F},  // 21 old Compaq
    {0x005E, 0x005E, 0x005E},  // 22 MX-86010 v2.0
}};

// Requests: 1 selects 640 x 400, 3 selects 800 x 600, anything else 640 x 480.
void set_video_mode(Program& p, int request);

// VBE function 01h for mode 100h (the mode the chooser asks about): VesaWindowFactor := 64 /
// granularity in KB, when the BIOS reports a granularity other than 0. For starts from the
// configuration file, where the chooser did not measure it.
void query_vesa_window_factor(Program& p);

// Video BIOS refresh control, INT 10h AH = 12h, BL = 36h.
void screen_off(Program& p);
void screen_on(Program& p);

}  // namespace display
