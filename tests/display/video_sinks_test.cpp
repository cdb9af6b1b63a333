// SPDX-License-Identifier: MIT
// The CEL sink into the banked frame and the planar sink into the 16-colour planes.
#include "archive/video_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "display/frame_geometry.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

using display::kFrameBytes;

// Builds a CEL stream: 800 bytes before the pixels, with width and height as little-endian words,
// then one byte per pixel, row by row. `extra` adds bytes in the same pattern after the last
// promised pixel.
std::vector<uint8_t> cel_image(uint16_t width, uint16_t height, size_t extra = 0) {
  std::vector<uint8_t> s(800, 0);
  s[0] = 0x19;
  s[1] = 0x91;
  s[2] = uint8_t(width);
  s[3] = uint8_t(width >> 8);
  s[4] = uint8_t(height);
  s[5] = uint8_t(height >> 8);
  s[10] = 8;
  // The other pixels run from 1 to 250 and are never 0, so only the chosen ones are transparent: i
  // = 0 gives 1, i = 3 gives 0, i = 24 gives 1 + 264 % 250 = 15.
  for (size_t i = 0; i < size_t(width) * height + extra; ++i)
    s.push_back(i % 5 == 3 ? 0 : uint8_t(1 + (i * 11) % 250));  // every fifth transparent
  return s;
}

// Cuts count from the start of the stream, header included: in a cel 10 wide, 815 is pixel 15, so
// the call ends before column 5 of row 1.
struct CelCase {
  const char* name;
  int code;
  uint16_t x, y, width, height;
  std::vector<size_t> cuts;  // stream offsets where a call ends
  size_t extra = 0;          // bytes after the promised pixels
};

class CelSink : public testing::TestWithParam<CelCase> {};

TEST_P(CelSink, DrawsWhatFitsAndKeepsTransparentPixels) {
  const CelCase& c = GetParam();
  Rig rig(c.code);
  RIG_READY(rig);
  rig.enter_mode();
  // The pattern also covers the memory below the visible frame, so a write past row 479 shows up
  // in the final comparison.
  const std::vector<uint8_t> background = frame_pattern(0x50000, 3);
  for (uint32_t i = 0; i < background.size(); ++i) rig.fill_vram(i, 1, background[i]);

  const std::vector<uint8_t> s = cel_image(c.width, c.height, c.extra);
  display::CelSinkState& st = rig.p->display.cel;
  // The sink keeps its progress here between calls, so it is cleared before the position is set;
  // clearing it afterwards would lose the position.
  st = {};
  st.cel_x = c.x;
  st.cel_y = c.y;
  std::vector<size_t> cuts = c.cuts;
  // The stream's end is the last cut, so a case without cuts sends everything in one call.
  cuts.push_back(s.size());
  size_t at = 0;
  for (size_t cut : cuts) {
    archive::write_cel_sink(*rig.p, s.data() + at, cut - at);
    at = cut;
  }
  archive::write_cel_sink(*rig.p, s.data(), 0);  // the final call of 0 bytes

  // The expected frame is worked out from the whole stream without regard to the cuts, so where a
  // call ends must make no difference. Bytes after width * height are never looked at.
  std::vector<uint8_t> expected = background;
  for (uint32_t r = 0; r < c.height; ++r)
    for (uint32_t col = 0; col < c.width; ++col) {
      const uint32_t x = c.x + col, y = c.y + r;
      const uint8_t v = s[800 + r * c.width + col];
      if (x < 640 && y < 480 && v != 0) expected[y * 640 + x] = v;
    }
  EXPECT_EQ(rig.vram_range(0, 0x50000), expected);
}

// In RowSkipCarries the first row starts at 101 * 640 + 500 = 65,140 and the second at 65,780, so
// the bank changes in the gap between rows. In FullWidthAtX0 the row at y = 102 covers 65,280 to
// 65,919, so it changes inside a row.
INSTANTIATE_TEST_SUITE_P(
    Cases, CelSink,
    testing::Values(CelCase{"InOneCall", 1, 100, 50, 40, 30, {}},
                    CelCase{"CallEndsAtARowsEnd", 1, 100, 50, 10, 3, {810, 820}},
                    CelCase{"CallEndsInsideARow", 1, 100, 50, 10, 3, {815}},
                    CelCase{"HeaderOverTwoCalls", 1, 100, 50, 10, 3, {3, 500}},
                    // (255, 102) is the last byte of bank 0: its pixel ends the first call.
                    CelCase{"LastByteOfCallAndBank", 3, 250, 102, 10, 2, {806}},
                    CelCase{"RowSkipCarries", 2, 500, 101, 100, 4, {4096}},
                    CelCase{"FullWidthAtX0", 5, 0, 100, 640, 6, {4096}},
                    CelCase{"FullWidthCallCuts", 16, 0, 400, 640, 40, {4096, 8192, 12288}},
                    CelCase{"MoreBytesThanPromised", 1, 30, 30, 8, 8, {}, 5000},
                    CelCase{"PastTheRightEdge", 1, 600, 10, 100, 3, {}},
                    CelCase{"PastTheBottom", 1, 0, 470, 640, 20, {4096}},
                    CelCase{"WiderThanTheFrame", 1, 0, 200, 700, 3, {}},
                    CelCase{"FarBelowTheFrame", 1, 0, 2000, 64, 64, {}}),
    [](const testing::TestParamInfo<CelCase>& i) { return std::string(i.param.name); });

TEST(PlanarSink, FourPlanesThenNothing) {
  Rig rig(1);
  RIG_READY(rig);
  pc::Regs r;
  r.ax = 0x0012;
  rig.m->intr(0x10, r);
  // Sequencer register 2 is the map mask; plane 0 is selected before the first call, to match the
  // cleared sink state.
  rig.m->outb(0x3C4, 0x02);
  rig.m->outb(0x3C5, 0x01);
  std::vector<uint8_t> stream = frame_pattern(4 * archive::kPlaneBytes, 9);
  stream.resize(stream.size() + 3000, 0xFF);  // more than the four planes hold
  rig.p->display.planar = {};
  // A plane's 38,400 bytes are no multiple of 4,096, so planes change inside a call: the tenth
  // gives 1,536 bytes to plane 0 and 2,560 to plane 1.
  for (size_t at = 0; at < stream.size(); at += 4096)
    archive::write_planar_sink(*rig.p, stream.data() + at,
                               std::min<size_t>(4096, stream.size() - at));

  EXPECT_EQ(rig.p->display.planar.plane_mask, 8);
  EXPECT_EQ(rig.p->display.planar.plane_offset, archive::kPlaneBytes);
  for (uint32_t plane = 0; plane < 4; ++plane)
    for (uint32_t o = 0; o < archive::kPlaneBytes; ++o)
      ASSERT_EQ(rig.vram(4 * o + plane), stream[plane * archive::kPlaneBytes + o])
          << plane << " " << o;
  // The last byte of the stream's planes is at plane 3, offset 38,399.
  EXPECT_EQ(rig.vram(4 * 38399 + 3), stream[4 * archive::kPlaneBytes - 1]);
  // The surplus is all 0xFF, so a zero just past plane 3's data shows that it was dropped.
  EXPECT_EQ(rig.vram(4 * 38400 + 3), 0);
}

}  // namespace
}  // namespace display_test
