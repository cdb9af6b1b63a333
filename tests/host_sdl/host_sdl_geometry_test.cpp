// SPDX-License-Identifier: MIT
// Where the picture lands in the window (always 4:3, centred), the sharp
// prescale, and the round trip between window points and frame pixels that
// the mouse relies on; the mouse follow rules on top of it.
#include <gtest/gtest.h>

#include "host/sdl/display_geometry.h"
#include "host/sdl/mouse_follow.h"

namespace {

using host::Point;
using host::Prescale;
using host::Rect;

TEST(host_sdl_geometry, PictureAreaIsTheLargestCentred4By3) {
  struct Case {
    int w, h;
    Rect want;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {960, 720, {0, 0, 960, 720}},
      {1920, 1080, {240, 0, 1440, 1080}},
      {800, 800, {0, 100, 800, 600}},
      {1001, 751, {0, 0, 1000, 750}},
      {3, 3, {0, 0, 3, 3}},
      {0, 480, {}},
  };
  for (const Case& c : cases) {
    Rect r = host::picture_rect(c.w, c.h);
    EXPECT_EQ(r, c.want) << c.w << "x" << c.h;
    if (r.w >= 4) {
      EXPECT_EQ(r.w * 3, r.h * 4) << c.w << "x" << c.h;
    }
  }
}

TEST(host_sdl_geometry, PrescaleCoversTheAreaWithWholeFactors) {
  struct Case {
    int w, h;
    Rect area;
    Prescale want;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}, {1, 1}}, {640, 480, {0, 0, 960, 720}, {2, 2}},
      {320, 200, {0, 0, 640, 480}, {2, 3}}, {720, 400, {0, 0, 1440, 1080}, {2, 3}},
      {720, 400, {0, 0, 320, 240}, {1, 1}}, {0, 0, {0, 0, 640, 480}, {1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::prescale_for(c.w, c.h, c.area), c.want) << c.w;
}

TEST(host_sdl_geometry, WindowPointsAndFramePixelsRoundTrip) {
  const Rect areas[] = {
      {0, 0, 640, 480}, {0, 0, 960, 720}, {240, 0, 1440, 1080}, {0, 100, 800, 600}};
  for (const Rect& a : areas)
    for (int y = 0; y < host::kFrameHeight; y += 7)
      for (int x = 0; x < host::kFrameWidth; x += 5) {
        Point w = host::window_point_of(a, x, y);
        ASSERT_EQ(host::frame_pixel_at(a, w.x, w.y), (Point{x, y})) << a.w << " " << x << "," << y;
      }
}

TEST(host_sdl_geometry, PointsOutsideThePictureClampToItsEdge) {
  const Rect a{240, 0, 1440, 1080};
  struct Case {
    int x, y;
    Point want;
  };
  const Case cases[] = {
      {0, 0, {0, 0}},     {100, 540, {0, 240}},    {1900, 540, {639, 240}},
      {-50, -50, {0, 0}}, {960, 5000, {320, 479}}, {1679, 1079, {639, 479}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::frame_pixel_at(a, c.x, c.y), c.want) << c.x << "," << c.y;
}

TEST(host_sdl_mouse_follow, HostMovesAndProgramMovesAreToldApart) {
  host::MouseFollow f;
  EXPECT_FALSE(f.program_moved(640, 480));  // the first look only learns
  // The pointer over pixel (100, 50): the driver goes to twice that.
  auto to = f.pointer_at({100, 50}, 640, 480);
  ASSERT_TRUE(to);
  EXPECT_EQ(*to, (Point{200, 100}));
  f.host_set(200, 100);
  EXPECT_FALSE(f.program_moved(200, 100));
  // The driver clamped the host's move to its range: still the host's doing.
  f.host_set(1248, 100);
  EXPECT_FALSE(f.program_moved(1248, 100));
  // The program sets an odd position: the host follows to its halved pixel...
  auto moved = f.program_moved(301, 77);
  ASSERT_TRUE(moved);
  EXPECT_EQ(*moved, (Point{150, 38}));
  EXPECT_FALSE(f.program_moved(301, 77));
  // ...and the pointer landing on that pixel leaves the program's value alone.
  EXPECT_FALSE(f.pointer_at({150, 38}, 301, 77));
}

}  // namespace
