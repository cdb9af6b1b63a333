// SPDX-License-Identifier: MIT
// The pointer sprite: its image by place, and draw, save and remove without droppings.
#include "display/pointer.h"

#include <gtest/gtest.h>

#include "display/window_walk.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

using display::kFrameBytes;

struct ImageCase {
  uint16_t x, y;
  display::PointerKind kind;
};

TEST(PointerImage, ChosenByThePlace) {
  const ImageCase cases[] = {
      {10, 100, display::kPrevPointer},   {11, 100, display::kArrowPointer},
      {10, 99, display::kArrowPointer},   {10, 400, display::kPrevPointer},
      {10, 401, display::kArrowPointer},  {0, 250, display::kPrevPointer},
      {620, 250, display::kNextPointer},  {619, 250, display::kArrowPointer},
      {624, 100, display::kNextPointer},  {624, 401, display::kArrowPointer},
      {300, 250, display::kArrowPointer},
  };
  for (const ImageCase& c : cases)
    EXPECT_EQ(display::pointer_image_for(c.x, c.y), c.kind) << c.x << "," << c.y;
}

// The frame a draw at (x, y) should show: the image's non-zero bytes over the background.
std::vector<uint8_t> with_pointer(std::vector<uint8_t> frame, const display::PointerImage& image,
                                  uint16_t x, uint16_t y) {
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (uint8_t v = image[r * 16 + c]) frame[(y + r) * 640 + x + c] = v;
  return frame;
}

class PointerPlaces : public testing::TestWithParam<std::pair<uint16_t, uint16_t>> {};

TEST_P(PointerPlaces, DrawnSavedAndRemovedWithoutASeam) {
  const auto [x, y] = GetParam();
  Rig rig(2);  // Trident: its bank register differs from the bank number
  RIG_READY(rig);
  rig.enter_mode();
  rig.p->reader.mouse_present = 1;
  const std::vector<uint8_t> background = frame_pattern(kFrameBytes, 5);
  display::copy_to_frame(*rig.p, 0, 640, 480, background.data());
  const std::vector<uint8_t> below = rig.vram_range(kFrameBytes, 0x50000 - kFrameBytes);

  const auto& image = rig.issue.pointer_images[display::pointer_image_for(x, y)];
  display::draw_pointer(*rig.p, x, y);
  const std::vector<uint8_t> once = rig.vram_range(0, kFrameBytes);
  EXPECT_EQ(once, with_pointer(background, image, x, y));
  display::draw_pointer(*rig.p, x, y);
  EXPECT_EQ(rig.vram_range(0, kFrameBytes), once);

  display::hide_pointer(*rig.p);
  EXPECT_EQ(rig.vram_range(0, kFrameBytes), background);
  // The first removal wrote the initial zeros below the visible frame.
  std::vector<uint8_t> expected_below = below;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) expected_below[310000 - kFrameBytes + r * 640 + c] = 0;
  EXPECT_EQ(rig.vram_range(kFrameBytes, 0x50000 - kFrameBytes), expected_below);
}

INSTANTIATE_TEST_SUITE_P(Places, PointerPlaces,
                         testing::Values(std::make_pair(500, 204),  // rows cross banks 1 and 2
                                         std::make_pair(250, 95),   // a row ends at 65,535
                                         std::make_pair(624, 464),  // the last corner
                                         std::make_pair(0, 0), std::make_pair(5, 200),
                                         std::make_pair(622, 300)));

TEST(Pointer, MovingLeavesOnlyTheNewPlaceDrawn) {
  Rig rig(16);
  RIG_READY(rig);
  rig.enter_mode();
  rig.p->reader.mouse_present = 1;
  const std::vector<uint8_t> background = frame_pattern(kFrameBytes, 6);
  display::copy_to_frame(*rig.p, 0, 640, 480, background.data());
  display::draw_pointer(*rig.p, 100, 100);
  display::draw_pointer(*rig.p, 500, 204);
  display::draw_save_pointer(*rig.p, 300, 409);
  EXPECT_EQ(rig.vram_range(0, kFrameBytes),
            with_pointer(background, rig.issue.pointer_images[display::kSavePointer], 300, 409));
}

// A place beyond the mouse's range is held at the last corner: the sprite
// never runs past the right edge into the next row.
TEST(Pointer, APlaceBeyondTheRangeIsHeldAtTheEdge) {
  Rig rig(16);
  RIG_READY(rig);
  rig.enter_mode();
  rig.p->reader.mouse_present = 1;
  const std::vector<uint8_t> background = frame_pattern(kFrameBytes, 7);
  display::copy_to_frame(*rig.p, 0, 640, 480, background.data());
  display::draw_pointer(*rig.p, 639, 479);
  EXPECT_EQ(rig.p->display.pointer_old_pos, 464u * 640 + 624);
  EXPECT_EQ(rig.vram_range(0, kFrameBytes),
            with_pointer(background, rig.issue.pointer_images[display::kArrowPointer], 624, 464));
}

TEST(Pointer, WithoutAMouseNothingIsDrawn) {
  Rig rig(1);
  RIG_READY(rig);
  rig.enter_mode();
  rig.p->reader.mouse_present = 0;
  rig.fill_vram(0, 0x50000, 0x3C);
  display::draw_pointer(*rig.p, 100, 100);
  display::draw_save_pointer(*rig.p, 200, 100);
  EXPECT_EQ(rig.vram_range(0, 0x50000), std::vector<uint8_t>(0x50000, 0x3C));
  EXPECT_EQ(rig.p->display.pointer_old_pos, 310000u);
}

}  // namespace
}  // namespace display_test
