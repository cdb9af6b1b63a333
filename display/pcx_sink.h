// SPDX-License-Identifier: MIT
// The PCX picture sink: run-length data decoded straight into the frame, 640 x
// 480 in the banked window, or 320 x 200 in BIOS mode 13h when the header says
// the picture is not 640 wide. The stream's last 768 bytes are kept as its palette.
#pragma once
#include <cstddef>
#include <cstdint>

struct Program;

namespace display {

inline constexpr uint8_t kPcxHeaderBytes = 128;
inline constexpr uint16_t kPcxWidthField = 12;  // horizontal resolution, little-endian
inline constexpr uint32_t kSmallPictureBytes = 64000;

// One write call of the decompressor. Pixels past the frame's size are dropped.
void write_pcx_sink(Program& p, const uint8_t* data, std::size_t size);

}  // namespace display
