// SPDX-License-Identifier: MIT
// Any bytes as a CEL stream at any position, cut into any calls, on any
// adapter: nothing is drawn past the frame's last byte.
#include "archive/video_sinks.h"
#include "display/frame_geometry.h"
#include "fuzz/common/program_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  static const data::IssueData issue;
  fuzz::ProgramRig rig(data[0] % 23, issue);
  display::CelSinkState& cel = rig.p->display.cel;
  cel = {};
  cel.cel_x = uint16_t(data[1] | data[2] << 8);  // text lines may run far to the right
  cel.cel_y = uint16_t(data[3] % 2 ? data[4] : data[4] * 2);
  data += 5;
  size -= 5;
  const fuzz::CallSizes calls = fuzz::take_call_sizes(data, size);
  constexpr uint8_t kFill = 0x5A;
  fuzz::fill_vram_from(*rig.vga, display::kFrameBytes, kFill);
  fuzz::feed_in_calls(*rig.p, archive::write_cel_sink, calls, data, size);
  fuzz::expect_vram_from(*rig.vga, display::kFrameBytes, kFill);
  return 0;
}
