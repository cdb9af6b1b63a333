// SPDX-License-Identifier: MIT
// Where the PC's picture lands in the window: the largest 4:3 rectangle (a
// CRT's shape, whatever the mode's pixel count), centred, and the integer
// prescale that keeps pixels sharp before the last smooth step to that size.
// Also the mapping between window points and pixels of the 640 x 480 frame.
#pragma once

namespace host {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Rect&) const = default;
};

// The 4:3 area inside an output of out_w x out_h pixels.
Rect picture_rect(int out_w, int out_h);

// The integer scaling's place: width x height times the largest whole factor
// (the same on both axes) that fits out_w x out_h, centred; empty when not
// even factor 1 fits.
Rect integer_rect(int width, int height, int out_w, int out_h);

// Whole-number factors per axis so that a width x height picture, scaled up
// by them with nearest neighbour, is at least as large as the target (never
// less than 1).
struct Prescale {
  int x = 1, y = 1;
  bool operator==(const Prescale&) const = default;
};
Prescale prescale_for(int width, int height, const Rect& target);

// The mouse driver's frame: 640 x 480 pixels whatever the mode.
constexpr int kFrameWidth = 640, kFrameHeight = 480;

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The frame pixel under a window point, clamped to the frame (points in the
// border or outside the window give the nearest edge pixel).
Point frame_pixel_at(const Rect& picture, int window_x, int window_y);
// The window point at the centre of a frame pixel.
Point window_point_of(const Rect& picture, int frame_x, int frame_y);

}  // namespace host
