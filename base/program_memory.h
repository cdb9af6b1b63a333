// SPDX-License-Identifier: MIT
// Where the program keeps, in the machine's conventional memory, what it hands
// to DOS, the drivers and the DMA controller by address. Everything else the
// program owns lives in its own variables.
#pragma once
#include <cstdint>

#include "pc/layout.h"

namespace frame::memory {

// The program's own memory block, from its PSP: code, data, stack, buffers and
// the player's module area. It reaches the top of conventional memory, all the
// stand-in DOS has to give, so that the module area is as large as it can be;
// the start-up never makes the block smaller.
constexpr uint16_t kBlockEndSeg = pc::layout::kMemoryTopSeg;
constexpr uint16_t kProgramParagraphs = kBlockEndSeg - pc::layout::kPspSeg;

// Code segment: the program's interrupt routines are placed here.
constexpr uint16_t kCodeSeg = pc::layout::kImageSeg;  // 0810h
// Data segment (64 KB) with the records and buffers below.
constexpr uint16_t kDataSeg = 0x1000;
constexpr uint16_t kXmsMoveOff = 0x0000;    // XmsMove record, 16 bytes
constexpr uint16_t kProbeByteOff = 0x0010;  // one-byte DMA target of the card probe
constexpr uint16_t kNameOff = 0x0100;       // ASCIIZ file names for DOS (256 bytes)
constexpr uint16_t kMessageOff = 0x0200;    // "$"-terminated console texts (3.5 KB)
constexpr uint16_t kIoBufferOff = 0x1000;   // DOS read and write transfers
constexpr uint16_t kIoBufferSize = 0x8000;  // 32 KB
// The Sound Blaster's DMA output buffer: a 64 KB physical page of its own,
// so no transfer crosses a page (the DMA controller's rule).
constexpr uint16_t kDmaSeg = 0x2000;
constexpr uint32_t kDmaBytes = 0x10000;
// The player's room for a module image, read whole from its file: from 3000h
// to the end of the block, 448 KB (458,752 bytes).
constexpr uint16_t kModuleSeg = 0x3000;
constexpr uint32_t kModuleBytes = uint32_t(kBlockEndSeg - kModuleSeg) << 4;

}  // namespace frame::memory
