// SPDX-License-Identifier: MIT
// blit_image: every byte of an image copied opaquely, and only what lies
// inside the frame and inside the bytes it was given.
#include "display/buttons.h"

#include <gtest/gtest.h>

#include "display/window_walk.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

using display::kFrameBytes;

std::vector<uint8_t> image(uint16_t width, uint16_t height) {
  std::vector<uint8_t> s(display::kCelPixelsOffset, 0);
  s[2] = uint8_t(width);
  s[3] = uint8_t(width >> 8);
  s[4] = uint8_t(height);
  s[5] = uint8_t(height >> 8);
  for (size_t i = 0; i < size_t(width) * height; ++i) s.push_back(uint8_t(i % 7));  // zeros too
  return s;
}

struct BlitCase {
  const char* name;
  uint16_t x, y, width, height;
  size_t cut;  // bytes of the image left off its end
};

TEST(BlitImage, CopiesWhatFitsTheFrameAndTheBytes) {
  const BlitCase cases[] = {
      {"inside", 51, 430, 68, 36, 0},
      {"past_the_right_edge", 600, 430, 68, 36, 0},  // 40 columns, none on the next row
      {"past_the_bottom", 51, 460, 68, 36, 0},       // 20 rows
      {"cut_short", 51, 430, 68, 36, 68 * 10 + 5},   // 25 whole rows
      {"off_the_frame", 640, 10, 8, 8, 0},
  };
  for (const BlitCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(1);
    RIG_READY(rig);
    rig.enter_mode();
    const std::vector<uint8_t> background = frame_pattern(kFrameBytes, 9);
    display::copy_to_frame(*rig.p, 0, 640, 480, background.data());
    std::vector<uint8_t> img = image(c.width, c.height);
    img.resize(img.size() - c.cut);
    display::blit_image(*rig.p, c.x, c.y, img.data(), img.size());

    std::vector<uint8_t> want = background;
    const size_t rows_given = (img.size() - display::kCelPixelsOffset) / c.width;
    for (size_t r = 0; r < c.height && r < rows_given && c.y + r < 480; ++r)
      for (size_t col = 0; col < c.width && c.x + col < 640; ++col)
        want[(c.y + r) * 640 + c.x + col] = img[display::kCelPixelsOffset + r * c.width + col];
    EXPECT_EQ(rig.vram_range(0, kFrameBytes), want);
  }
}

}  // namespace
}  // namespace display_test
