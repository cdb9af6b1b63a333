// SPDX-License-Identifier: MIT
// The write routines that put decompressed streams straight into video memory:
// the four planes of the 16-colour screen and CEL portraits in the banked
// 640 x 480 x 256 frame (the PCX pictures' sink is display/pcx_sink.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/sink.h"

struct Program;

namespace archive {

// One plane of 640 x 480 at 8 pixels a byte.
inline constexpr uint16_t kPlaneBytes = 38400;

struct PlanarSinkState {
  uint16_t plane_offset = 0;  // next byte inside the current plane at A000h
  uint8_t plane_mask = 1;     // VGA map mask of the current plane: 1, 2, 4 or 8
};

struct CelSinkState {
  uint16_t cel_x = 0, cel_y = 0;  // top-left pixel, set by draw_cel
  uint8_t first_call_done = 0;
  uint16_t bytes_left = 0;
  uint16_t cel_width = 0;
  uint16_t rows_left = 0;
  uint16_t row_in_progress = 0;
  uint16_t pixels_left = 0;
  uint8_t bank = 0;
  uint16_t window_offset = 0;
  // Bytes of the 800-byte header and palette still to skip, should a stream
  // bring its header in more than one call.
  uint16_t header_left = 800;
};

// Backdrop: plane 0 in full, then planes 1 to 3; bytes after plane 3 are dropped.
void write_planar_sink(Program& p, const uint8_t* data, size_t size);

// A CEL image at (cel_x, cel_y); colour 0 leaves the screen's pixel. Pixels
// that would fall right of column 639 or below row 479 are not drawn.
void write_cel_sink(Program& p, const uint8_t* data, size_t size);

inline constexpr Sink kPlanarSink{"write_planar_sink", &write_planar_sink};
inline constexpr Sink kCelSink{"write_cel_sink", &write_cel_sink};

}  // namespace archive
