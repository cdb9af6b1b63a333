// SPDX-License-Identifier: MIT
// The title sequence: two pictures, each until its time runs out or a key or a
// mouse button ends it, each ending in a fade.
#include "archive/load_picture.h"
#include "base/dos_calls.h"
#include "base/timed_wait.h"
#include "display/palette.h"
#include "display/video_mode.h"
#include "frame/frame.h"

namespace frame {

namespace {
constexpr uint32_t kTitle1Wait = 300;
constexpr uint32_t kTitle2Wait = 600;
}  // namespace

void play_title(Program& p) {
  archive::load_picture(p, uint32_t(p.issue.block_table[3]));
  dos::flush_keyboard(p.m);
  wait_or_skip(p, kTitle1Wait);
  display::fade_out(p);
  archive::load_picture(p, uint32_t(p.issue.block_table[4]));
  dos::flush_keyboard(p.m);
  wait_or_skip(p, kTitle2Wait);
  display::fade_out(p);
  display::screen_off(p);
}

}  // namespace frame
