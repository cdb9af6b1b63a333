// SPDX-License-Identifier: MIT
// The write routines that put decompressed streams straight into video memory:
// the four planes of the 16-colour screen and CEL portraits in the banked
// 640 x 480 x 256 frame, and the PCX pictures' sink (its decoder is
// display/pcx_sink.h). Their states live in DisplayState.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/sink.h"
#include "display/pcx_sink.h"

struct Program;

namespace archive {

// One plane of 640 x 480 at 8 pixels a byte.
inline constexpr uint16_t kPlaneBytes = 38400;

// Backdrop: plane 0 in full, then planes 1 to 3; bytes after plane 3 are dropped.
void write_planar_sink(Program& p, const uint8_t* data, size_t size);

// A CEL image at (cel_x, cel_y); colour 0 leaves the screen's pixel. Pixels
// that would fall right of column 639 or below row 479 are not drawn.
void write_cel_sink(Program& p, const uint8_t* data, size_t size);

inline constexpr Sink kPlanarSink{"write_planar_sink", &write_planar_sink};
inline constexpr Sink kCelSink{"write_cel_sink", &write_cel_sink};
inline constexpr Sink kPcxSink{"write_pcx_sink", &display::write_pcx_sink};

}  // namespace archive
