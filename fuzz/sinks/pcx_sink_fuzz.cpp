// SPDX-License-Identifier: MIT
// Any bytes as a PCX stream, cut into any calls, on any adapter: the picture
// stays inside the frame and the palette comes from the stream's tail.
#include "archive/load_picture.h"
#include "display/banks.h"
#include "display/frame_geometry.h"
#include "display/pcx_sink.h"
#include "fuzz/common/program_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const data::IssueData issue;
  fuzz::ProgramRig rig(data[0] % 23, issue);
  ++data;
  --size;
  const fuzz::CallSizes calls = fuzz::take_call_sizes(data, size);
  // begin_picture without its clearing of the frame, which would cost more than the picture.
  rig.p->display.pcx = {};
  rig.p->display.picture_mode_changed = 0;
  display::set_bank(*rig.p, 0);
  constexpr uint8_t kFill = 0xA5;
  fuzz::fill_vram_from(*rig.vga, display::kFrameBytes, kFill);
  fuzz::feed_in_calls(*rig.p, display::write_pcx_sink, calls, data, size);
  archive::load_picture_palette(*rig.p);
  // In the banked mode no pixel lands past the frame's last byte.
  if (!rig.p->display.picture_mode_changed)
    fuzz::expect_vram_from(*rig.vga, display::kFrameBytes, kFill);
  return 0;
}
