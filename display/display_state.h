// SPDX-License-Identifier: MIT
// The display engine's variables: the chosen adapter and its mode words, the
// screen store's handle, the pointer's background, the highlight bars' saves and
// the state the video sinks carry from one call of the decompressor to the next.
#pragma once
#include <array>
#include <cstdint>

namespace display {

// The three BIOS mode words of the chosen adapter: each the AX value for
// INT 10h that enters that resolution in 256 colours.
struct ModeWords {
  uint16_t mode640x480 = 0;
  uint16_t mode640x400 = 0;
  uint16_t mode800x600 = 0;
};

// The PCX decoder's position and pending run, set by the picture loader.
struct PcxSinkState {
  uint8_t bank = 0;
  uint16_t window_offset = 0;
  uint8_t header_pending = 1;
  uint8_t run_pending = 0;
  uint16_t run_length = 0;
  uint32_t frame_bytes_left = 0;
  std::array<uint8_t, 768> stream_tail{};
  // Header bytes still to pass and the width field gathered from them, so a
  // header split over calls is read as one.
  uint8_t header_left = 128;
  uint16_t header_width = 0;
};

// The video sinks' positions (archive/video_sinks.h).
struct PlanarSinkState {
  uint16_t plane_offset = 0;  // next byte inside the current plane at A000h
  uint8_t plane_mask = 1;     // VGA map mask of the current plane: 1, 2, 4 or 8
};

struct CelSinkState {
  uint16_t cel_x = 0, cel_y = 0;  // top-left pixel, set by draw_cel
  uint8_t first_call_done = 0;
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

struct DisplayState {
  uint8_t adapter_code = 0;        // AdapterCode
  ModeWords mode_words{};          // ModeWords
  uint8_t vesa_window_factor = 0;  // VesaWindowFactor

  uint16_t screen_store_handle = 0xFFFF;  // ScreenStore

  std::array<uint8_t, 768> palette_buffer{};  // PaletteBuffer

  std::array<uint8_t, 256> pointer_background{};  // PointerBackground
  uint32_t pointer_old_pos = 310000;              // PointerOldPos
  uint32_t pointer_new_pos = 0;                   // PointerNewPos

  std::array<uint8_t, 4200> contents_bar_save{};  // ContentsBarSave
  std::array<uint8_t, 3780> list_bar_save{};      // ListBarSave

  PcxSinkState pcx;           // PcxSinkState
  uint8_t selected_bank = 0;  // the bank the PCX sink selected last
  uint8_t picture_mode_changed = 0;

  PlanarSinkState planar;  // PlanarSinkState
  CelSinkState cel;        // CelSinkState
};

}  // namespace display
