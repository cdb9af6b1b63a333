// SPDX-License-Identifier: MIT
#include "display/screen_store.h"

#include "base/program.h"
#include "base/xms.h"
#include "display/banks.h"
#include "display/frame_geometry.h"
#include "display/palette.h"
#include "display/video_mode.h"

namespace display {

namespace {

// The window as the XMS driver takes conventional memory: handle 0, A000h:0000h.
constexpr uint32_t kWindowFar = frame::xms_far(kWindowSeg, 0x0000);

// The move copies whatever bank the window shows, so the caller selects the bank first. XMS moves
// need an even length, which a changed length constant must keep.
void window_to_store(Program& p, uint32_t store_offset, uint32_t length) {
  frame::XmsMove move;
  move.length = length;
  move.source_handle = 0;
  move.source_offset = kWindowFar;
  move.dest_handle = p.display.screen_store_handle;
  move.dest_offset = store_offset;
  frame::xms_move(p, move);
}

void store_to_window(Program& p, uint32_t store_offset, uint32_t length) {
  frame::XmsMove move;
  move.length = length;
  move.source_handle = p.display.screen_store_handle;
  move.source_offset = store_offset;
  move.dest_handle = 0;
  move.dest_offset = kWindowFar;
  frame::xms_move(p, move);
}

// Bank k lies at k * 65536 in the block. With 4000 bytes of bank 4 the copy ends at 266144 = 415 *
// 640 + 544, just after x = 543 of row 415.
void restore_banks(Program& p, uint32_t last_bank_bytes) {
  for (uint8_t k = 0; k < 4; ++k) {
    set_bank(p, k);
    store_to_window(p, k * kBankBytes, kBankBytes);
  }
  set_bank(p, 4);
  store_to_window(p, 4 * kBankBytes, last_bank_bytes);
}

}  // namespace

// The display stays off until store_screen turns it on again.
void open_screen_store(Program& p) {
  p.display.screen_store_handle = frame::xms_alloc(p, kScreenStoreKb);
  screen_off(p);
}

void store_screen(Program& p) {
  for (uint8_t k = 0; k < 4; ++k) {
    set_bank(p, k);
    window_to_store(p, k * kBankBytes, kBankBytes);
  }
  set_bank(p, 4);
  window_to_store(p, 4 * kBankBytes, kLastBankStored);
  // Only after the last move, since the window is the source of the stored picture.
  clear_frame(p);
  screen_on(p);
}

void restore_screen(Program& p) {
  // The block holds pixels only, so the colours come from the issue.
  load_palette(p, p.issue.main_palette.data());
  restore_banks(p, kLastBankStored);
}

void restore_upper_screen(Program& p) {
  restore_banks(p, kLastBankUpper);
}

}  // namespace display
