// SPDX-License-Identifier: MIT
// Loading a full-screen picture: one PCX stream of the archive decoded into the
// frame, then its palette.
#pragma once
#include <cstdint>

struct Program;

namespace archive {

// `offset` from the archive start. Leaves the picture in the frame and its
// palette in the DAC.
void load_picture(Program& p, uint32_t offset);

// The steps around the decompression, for loaders that feed the sink otherwise.
// Before: blank the palette, clear the frame, select bank 0, reset the sink.
void begin_picture(Program& p);
// After: the stream's last 768 bytes, shifted right by 2, into the DAC.
void load_picture_palette(Program& p);

}  // namespace archive
