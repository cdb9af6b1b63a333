// SPDX-License-Identifier: MIT
// Where things live in the stand-in PC's megabyte.
#pragma once
#include <cstdint>

namespace pc::layout {

constexpr uint16_t kBdaSeg = 0x0040;           // BIOS data area
constexpr uint16_t kTickCountOff = 0x006C;     // dword: timer ticks since midnight
constexpr uint16_t kMidnightFlagOff = 0x0070;  // byte: set when the count wrapped
constexpr uint32_t kTicksPerDay = 0x1800B0;    // 18.2065 Hz x 86,400 s

constexpr uint16_t kDosSeg = 0x0070;        // DOS services' routines
constexpr uint16_t kDriverSeg = 0x0600;     // mouse and XMS driver routines
constexpr uint16_t kEnvSeg = 0x0700;        // the program's environment block (4 KB)
constexpr uint16_t kPspSeg = 0x0800;        // the program's PSP
constexpr uint16_t kImageSeg = 0x0810;      // first paragraph after the PSP
constexpr uint16_t kMemoryTopSeg = 0xA000;  // first segment beyond conventional memory
constexpr uint16_t kVideoRomSeg = 0xC000;   // video BIOS ROM image (32 KB, writable by tests)
constexpr uint16_t kBiosSeg = 0xF000;       // system BIOS routines

}  // namespace pc::layout
