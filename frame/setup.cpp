// SPDX-License-Identifier: MIT
// Configuration and the first-run dialog in mode 12h over the backdrop.
#include <algorithm>

#include "archive/export.h"
#include "archive/stream.h"
#include "archive/video_sinks.h"
#include "base/dos_calls.h"
#include "base/program_memory.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "frame/config_file.h"
#include "frame/frame.h"
#include "frame/texts.h"

namespace frame {

namespace {

// DAC values (6-bit) of the backdrop's six colours.
constexpr uint8_t kBackdropColours[6][3] = {
    {51, 51, 51}, {41, 28, 23}, {0, 0, 0}, {39, 54, 42}, {16, 16, 16}, {32, 32, 32},
};

void set_mode_12h(Program& p) {
  pc::Regs r;
  r.ax = 0x0012;
  p.m.intr(0x10, r);
}

// Reads keys until one answers the music question.
uint8_t ask_music(Program& p) {
  write_text_at(p, 10, 4, 2, texts::kMusicQuestion);
  dos::flush_keyboard(p.m);
  for (;;) {
    pc::Regs r;
    r.ax = 0x0000;
    p.m.intr(0x16, r);
    switch (r.al()) {
      case 'i':
      case 'I': return 1;
      case 'n':
      case 'N': return 0;
      default: break;  // other keys are ignored and not shown
    }
  }
}

}  // namespace

void write_text_at(Program& p, uint8_t row, uint8_t column, uint8_t colour, std::string_view text) {
  size_t n = std::min<size_t>(text.size(), 0x0E00);
  p.m.mem.write({memory::kDataSeg, memory::kMessageOff}, text.data(), n);
  pc::Regs r;
  r.ax = 0x1301;
  r.bx = colour;  // BH = page 0
  r.cx = uint16_t(n);
  r.dx = uint16_t((row << 8) | column);
  r.es = memory::kDataSeg;
  r.bp = memory::kMessageOff;
  p.m.intr(0x10, r);
}

void show_setup_backdrop(Program& p) {
  archive::read_stream(p, uint32_t(p.issue.block_table[7]), archive::kPlanarSink,
                       {.positioned = [&] {
                         set_mode_12h(p);
                         display::set_palette_black(p);
                         p.m.outb(0x3C4, 0x02);  // sequencer map mask: plane 0
                         p.m.outb(0x3C5, 0x01);
                         p.display.planar = {};  // plane 0 from its first byte
                       }});

  uint8_t table[sizeof kBackdropColours];
  std::copy(&kBackdropColours[0][0], &kBackdropColours[0][0] + sizeof table, table);
  p.m.mem.write({memory::kDataSeg, memory::kMessageOff}, table, sizeof table);
  pc::Regs r;
  r.ax = 0x1012;
  r.bx = 0;
  r.cx = 6;
  r.es = memory::kDataSeg;
  r.dx = memory::kMessageOff;
  p.m.intr(0x10, r);
}

void run_setup(Program& p) {
  set_mode_12h(p);
  if (auto record = read_config(p)) {
    // Taken as they are, without any test.
    p.display.adapter_code = record->adapter_code;
    p.frame.music_wanted = record->music_wanted;
    p.display.mode_words = {record->mode640x480, 0, 0};
    p.frame.hidden_page_switch = record->hidden_page_switch;
    // The bank routine of a VESA card needs the window granularity, which the
    // chooser measured on the first run; ask the BIOS again.
    if (p.display.adapter_code == 1) display::query_vesa_window_factor(p);
  } else {
    show_setup_backdrop(p);
    bool card = false;
    if (probe_gus(p)) {
      write_text_at(p, 8, 4, 5, texts::kFoundGus);
      card = true;
    } else if (probe_sound_blaster(p)) {
      write_text_at(p, 8, 4, 5, texts::kFoundSb);
      card = true;
    } else {
      write_text_at(p, 8, 4, 5, texts::kNoCard);
      p.frame.music_wanted = 0;
    }
    if (card) p.frame.music_wanted = ask_music(p);
    choose_adapter(p);
    ConfigRecord answers;
    answers.adapter_code = p.display.adapter_code;
    answers.music_wanted = p.frame.music_wanted;
    answers.mode640x480 = p.display.mode_words.mode640x480;
    write_config(p, answers);
  }
  if (p.frame.music_wanted) {
    set_mode_12h(p);
    archive::export_modules(p);
  }
  display::set_video_mode(p, 2);
}

}  // namespace frame
