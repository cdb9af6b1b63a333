// SPDX-License-Identifier: MIT
// The start order and the one shutdown sequence.
#include <algorithm>

#include "archive/load_picture.h"
#include "base/dos_calls.h"
#include "base/program_memory.h"
#include "base/xms.h"
#include "display/screen_store.h"
#include "frame/command_line.h"
#include "frame/entry.h"
#include "frame/frame.h"
#include "frame/texts.h"
#include "music/player.h"
#include "reader/input.h"
#include "reader/main_menu.h"
#include "reader/quit.h"

namespace frame {

namespace {

// The paragraphs to give back: the top 456,000 bytes of what DOS gave.
constexpr uint16_t kGiveBack = 28500;

// Return codes where the original leaves them undefined.
constexpr uint8_t kExitNormal = 0;
constexpr uint8_t kExitNoXms = 1;  // also for too little extended memory

uint16_t current_psp(Program& p) {
  pc::Regs r;
  r.ax = 0x6200;
  p.m.intr(0x21, r);
  return r.bx;
}

// Shrinks the program's block, but never below the program's own image,
// stack and PSP: DOS writes a block header at the new end.
void resize_memory(Program& p) {
  uint16_t top = p.m.mem.r16({p.frame.psp_seg, 2});
  int32_t wanted = int32_t(top) - p.frame.psp_seg - kGiveBack;
  int32_t least = memory::kProgramParagraphs;
  pc::Regs r;
  r.ax = 0x4A00;
  r.es = p.frame.psp_seg;
  r.bx = uint16_t(std::max(wanted, least));
  p.m.intr(0x21, r);
}

}  // namespace

void program_entry(Program& p) {
  p.frame.psp_seg = current_psp(p);
  resize_memory(p);
  check_command_line(p);
  if (xms_init(p) == 0xFFFF) {
    dos::print(p.m, texts::kNoXms);
    dos::exit(p.m, kExitNoXms);
  }
  run_setup(p);
  store_interface_screen(p);
  if (p.display.screen_store_handle == kNoXmsHandle) {
    // Without its block the screen store restores nothing, and the contents
    // would be drawn over the title pictures: end as without a driver, in
    // text mode, naming what is needed.
    pc::Regs r;
    r.ax = 0x0003;
    p.m.intr(0x10, r);
    dos::print(p.m, texts::kTooLittleXms);
    dos::exit(p.m, kExitNoXms);
  }
  reader::mouse_setup(p);
  play_title(p);
  music::start_music(p, "MP#64_1.S3M");
  display::restore_screen(p);
  try {
    reader::main_menu_loop(p);  // never returns: a quit action leaves it
  } catch (const reader::QuitRequest&) {
  }
  shut_down(p);
}

void store_interface_screen(Program& p) {
  display::open_screen_store(p);
  archive::load_picture(p, uint32_t(p.issue.block_table[1]));
  display::store_screen(p);
}

void shut_down(Program& p) {
  music::stop_music(p);
  reader::mouse_restore(p);
  xms_free(p, p.display.screen_store_handle);
  pc::Regs r;
  r.ax = 0x0003;
  p.m.intr(0x10, r);
  dos::exit(p.m, kExitNormal);
}

}  // namespace frame
