// SPDX-License-Identifier: MIT
// The desktop icon: the picture's centre square, each icon pixel the average
// of the area it covers, whatever the ratio of the sizes.
#include "packaging/icon/square_icon.h"

#include <gtest/gtest.h>

namespace {

// A picture whose left half is black and right half white, with a red
// border column on each side outside the centre square.
kit::RgbaImage halves(int width, int height) {
  kit::RgbaImage p(width, height);
  const int side = height, x0 = (width - side) / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool outside = x < x0 || x >= x0 + side;
      const bool right = x - x0 >= side / 2;
      p.set(x, y, outside ? kit::Rgb{255, 0, 0} : right ? kit::Rgb{255, 255, 255} : kit::Rgb{});
    }
  return p;
}

TEST(install_square_icon, AveragesTheCentreSquare) {
  struct Case {
    int width, height, size;
  } cases[] = {{640, 480, 48}, {640, 480, 128}, {640, 480, 256}, {12, 8, 8}, {9, 9, 3}};
  for (const Case& c : cases) {
    const kit::RgbaImage icon = packaging::square_icon(halves(c.width, c.height), c.size);
    ASSERT_EQ(icon.width, c.size);
    ASSERT_EQ(icon.height, c.size);
    long total = 0;
    for (int y = 0; y < c.size; ++y)
      for (int x = 0; x < c.size; ++x) {
        const uint8_t* p = icon.at(x, y);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "no red from outside the square";
        EXPECT_EQ(p[3], 255);
        total += p[0];
      }
    // The white share of the icon is the white share of the square.
    const int side = c.height;
    const double mean = double(total) / (c.size * c.size);
    EXPECT_NEAR(mean, 255.0 * (side - side / 2) / side, 1.0) << c.width << "x" << c.height;
    EXPECT_EQ(icon.at(0, 0)[0], 0);
    EXPECT_EQ(icon.at(c.size - 1, c.size - 1)[0], 255);
  }
}

TEST(install_square_icon, RefusesSizesItCannotMake) {
  const kit::RgbaImage p = halves(40, 30);
  EXPECT_EQ(packaging::square_icon(p, 0).width, 0);
  EXPECT_EQ(packaging::square_icon(p, 31).width, 0);
  EXPECT_EQ(packaging::square_icon(kit::RgbaImage{}, 16).width, 0);
  kit::RgbaImage broken = p;
  broken.rgba.resize(10);
  EXPECT_EQ(packaging::square_icon(broken, 16).width, 0);
}

}  // namespace
