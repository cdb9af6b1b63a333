// SPDX-License-Identifier: MIT
// The PCX sink fed as the decompressor feeds it: calls that split the stream anywhere.
#include "display/pcx_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "archive/load_picture.h"
#include "display/frame_geometry.h"
#include "pc/video/vga.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

// Feeds hand-built PCX streams to the sink in calls of chosen lengths and compares video memory,
// the DAC and the sink's own counters with the expected picture. A stream is this 128-byte header,
// a run-length coded body and, for the palette tests, a marker with 768 colour bytes. The fixture
// enters the video mode and calls begin_picture before a byte is fed, and the sink's state in the
// program then carries over from call to call.
std::vector<uint8_t> pcx_header(uint16_t width) {
  std::vector<uint8_t> h(128, 0);
  h[0] = 0x0A;
  h[1] = 5;
  h[2] = 1;
  h[3] = 8;
  h[12] = uint8_t(width);
  h[13] = uint8_t(width >> 8);
  return h;
}

// `count` pixels of one value as runs of at most 63.
void add_run(std::vector<uint8_t>& s, uint8_t value, uint32_t count) {
  while (count > 0) {
    const uint32_t n = std::min<uint32_t>(count, 63);
    // The low six bits hold the count, hence the limit of 63: 65,534 pixels become 1,040 full runs
    // and one of 14.
    s.push_back(uint8_t(0xC0 | n));
    s.push_back(value);
    count -= n;
  }
}

// The pixels a PCX body stands for, decoded the plain way.
std::vector<uint8_t> decode_body(const std::vector<uint8_t>& s, size_t from, size_t limit) {
  std::vector<uint8_t> out;
  for (size_t i = from; i < s.size() && out.size() < limit;) {
    const uint8_t c = s[i++];
    // Only a byte with both top bits set starts a run; anything below C0h is a pixel itself.
    if ((c & 0xC0) != 0xC0) {
      out.push_back(c);
      continue;
    }
    // A run byte with no value after it yields no pixels.
    if (i == s.size()) break;
    const uint8_t v = s[i++];
    // A count of 0 is taken as 1, so C0h 77h gives one pixel of 77h.
    for (int n = (c & 0x3F) ? (c & 0x3F) : 1; n > 0 && out.size() < limit; --n) out.push_back(v);
  }
  return out;
}

// Feeds the stream in calls cut at the given places.
void feed(Rig& rig, const std::vector<uint8_t>& s, std::vector<size_t> cuts) {
  cuts.push_back(s.size());
  size_t at = 0;
  for (size_t cut : cuts) {
    // Cuts are expected in rising order. One that is equal to or below the last gives a call of
    // zero bytes, and one past the end is pulled back to it.
    cut = std::min(std::max(cut, at), s.size());
    display::write_pcx_sink(*rig.p, s.data() + at, cut - at);
    at = cut;
  }
}

class PcxSink : public testing::Test {
 protected:
  // Only records whether the machine is ready, because GTEST_SKIP in a helper would leave just the
  // helper. Each test must check ready itself before going on.
  void start(int code = 1) {
    rig = std::make_unique<Rig>(code);
    std::string why;
    ready = rig->ready(why);
    if (!ready) return;
    rig->enter_mode();
    archive::begin_picture(*rig->p);
  }
  std::unique_ptr<Rig> rig;
  bool ready = false;
};

struct SplitCase {
  const char* name;
  std::vector<uint8_t> body;
  std::vector<size_t> cuts;  // offsets into the body
  std::vector<uint8_t> pixels;
};

class PcxSplits : public PcxSink, public testing::WithParamInterface<SplitCase> {};

TEST_P(PcxSplits, PixelsAsIfInOneCall) {
  start();
  if (!ready) GTEST_SKIP() << "no video card or BIOS yet";
  const SplitCase& c = GetParam();
  std::vector<uint8_t> s = pcx_header(640);
  s.insert(s.end(), c.body.begin(), c.body.end());
  std::vector<size_t> cuts;
  // Moves body offsets past the header. The case with size_t(-64) relies on unsigned wrap-around:
  // adding 128 gives 64, a cut in the middle of the header.
  for (size_t cut : c.cuts) cuts.push_back(cut + 128);
  feed(*rig, s, cuts);
  EXPECT_EQ(rig->vram_range(0, uint32_t(c.pixels.size())), c.pixels);
  // The byte after the last expected pixel must still be 0, which catches a run written one too
  // long.
  EXPECT_EQ(rig->vram(uint32_t(c.pixels.size())), 0);
}

// The cuts fall where the sink has to remember something. In RunByteEndsTheCall the count C5h ends
// one call and its value 33h opens the next; in ZeroByteCalls an empty call arrives while a run
// still waits for its value. A pixel of C0h or more has to be written as a run, as LiteralBF does
// with C1h C0h.
INSTANTIATE_TEST_SUITE_P(
    Cases, PcxSplits,
    testing::Values(SplitCase{"RunByteEndsTheCall",
                              {0x01, 0x02, 0xC5, 0x33, 0x04},
                              {3},
                              {0x01, 0x02, 0x33, 0x33, 0x33, 0x33, 0x33, 0x04}},
                    SplitCase{"RunByteAloneInACall",
                              {0xC3, 0x44, 0xC2, 0x55},
                              {2, 3},
                              {0x44, 0x44, 0x44, 0x55, 0x55}},
                    SplitCase{"C0WritesItsValueOnce", {0xC0, 0x77, 0x05}, {}, {0x77, 0x05}},
                    SplitCase{"LiteralBF", {0xBF, 0xC1, 0xC0}, {}, {0xBF, 0xC0}},
                    SplitCase{"HeaderInTwoCalls", {0x09, 0x08}, {size_t(-64)}, {0x09, 0x08}},
                    SplitCase{
                        "ZeroByteCalls", {0x03, 0xC2, 0x06}, {0, 0, 2, 2}, {0x03, 0x06, 0x06}}),
    [](const testing::TestParamInfo<SplitCase>& i) { return std::string(i.param.name); });

TEST_F(PcxSink, RunAcrossABankBorderContinuesInTheNextBank) {
  start(3);
  if (!ready) GTEST_SKIP() << "no video card or BIOS yet";
  std::vector<uint8_t> s = pcx_header(640);
  // Fills up to offset 65,533. The run of five then puts two pixels at the end of bank 0 and three
  // in bank 1, and the literal takes offset 3 there, which leaves the window offset at 4.
  add_run(s, 0x10, 65534);
  s.push_back(0xC5);
  s.push_back(0xAA);
  s.push_back(0x0B);
  feed(*rig, s, {1000, 2000, s.size() - 3});
  EXPECT_EQ(rig->vram(65533), 0x10);
  EXPECT_EQ(rig->vram_range(65534, 6), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0x0B}));
  EXPECT_EQ(rig->p->display.pcx.bank, 1);
  EXPECT_EQ(rig->p->display.pcx.window_offset, 4);
}

TEST_F(PcxSink, NarrowHeaderSwitchesTo320x200) {
  start();
  if (!ready) GTEST_SKIP() << "no video card or BIOS yet";
  auto* vga = rig->m->find<pc::video::Vga>();
  std::vector<uint8_t> s = pcx_header(320);
  // 320 x 200 is 64,000 pixels, so the last 100 must be dropped and offset 64,000 must not hold
  // 22h.
  add_run(s, 0x22, 64000 + 100);  // 100 pixels more than the mode holds
  rig->p->display.pcx.stream_tail.fill(0);
  feed(*rig, s, {4096});
  EXPECT_EQ(vga->mode().number, 0x13);
  EXPECT_EQ(rig->p->display.picture_mode_changed, 1);
  EXPECT_EQ(vga->dac(), (std::array<uint8_t, 768>{}));
  const std::vector<uint8_t> shown = rig->vram_range(0, 64000);
  EXPECT_TRUE(std::all_of(shown.begin(), shown.end(), [](uint8_t v) { return v == 0x22; }));
  EXPECT_NE(rig->vram(64000), 0x22);
}

TEST_F(PcxSink, PixelsBeyondTheFrameAreDropped) {
  start(16);
  if (!ready) GTEST_SKIP() << "no video card or BIOS yet";
  std::vector<uint8_t> s = pcx_header(640);
  // The 30,000 extra pixels would run to 337,200, past the fifth bank's end at 327,680, so the
  // check below reads on to the end of the sixth.
  add_run(s, 0x33, display::kFrameBytes + 30000);
  feed(*rig, s, {});
  EXPECT_EQ(rig->vram(display::kFrameBytes - 1), 0x33);
  const std::vector<uint8_t> after =
      rig->vram_range(display::kFrameBytes, 0x60000 - display::kFrameBytes);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t v) { return v == 0; }));
  // The count has to stop at zero, since an unsigned one would wrap to a huge number and let more
  // pixels in.
  EXPECT_EQ(rig->p->display.pcx.frame_bytes_left, 0u);
}

// The palette after the 0Ch marker comes from the tail, however the last calls cut it.
class PcxPalette : public PcxSink, public testing::WithParamInterface<size_t> {};

TEST_P(PcxPalette, LoadedFromTheStreamTail) {
  start();
  if (!ready) GTEST_SKIP() << "no video card or BIOS yet";
  std::vector<uint8_t> s = pcx_header(640);
  add_run(s, 0x01, display::kFrameBytes);
  // As a body byte 0Ch would be a plain pixel; it is not drawn because the frame is already full.
  s.push_back(0x0C);
  std::vector<uint8_t> palette(768);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 3 + 1);
  s.insert(s.end(), palette.begin(), palette.end());
  const size_t final_call = GetParam();  // bytes of the last call
  // The last size puts the end of the picture, the marker and the palette in one call, 768 cuts
  // right after the marker, 767 splits off the first palette byte, and 0 makes the last call
  // empty.
  feed(*rig, s, {s.size() - final_call - 4096, s.size() - final_call});
  archive::load_picture_palette(*rig->p);
  std::array<uint8_t, 768> expected;
  // The file has eight bits per component and the DAC six, so FFh becomes 3Fh.
  for (size_t i = 0; i < 768; ++i) expected[i] = uint8_t(palette[i] >> 2);
  EXPECT_EQ(rig->m->find<pc::video::Vga>()->dac(), expected);
  // The marker and the palette after the last pixel are no pixels.
  EXPECT_EQ(rig->vram(display::kFrameBytes - 1), 0x01);
  const std::vector<uint8_t> after =
      rig->vram_range(display::kFrameBytes, 0x50000 - display::kFrameBytes);
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t v) { return v == 0; }));
}

INSTANTIATE_TEST_SUITE_P(FinalCall, PcxPalette, testing::Values(0, 1, 100, 767, 768, 2000));

// A whole random picture in 4 KB calls equals the plain decode, on several chips.
class PcxWholePicture : public PcxSink, public testing::WithParamInterface<int> {};

TEST_P(PcxWholePicture, EqualsThePlainDecode) {
  start(GetParam());
  if (!ready) GTEST_SKIP() << "no video card or BIOS yet";
  // A fixed seed gives the same picture on each run and each chip.
  std::mt19937 rng(7);
  std::vector<uint8_t> s = pcx_header(640);
  uint32_t pixels = 0;
  // The last run may go up to 62 pixels past the frame; the sink and decode_body both have to cut
  // it there.
  while (pixels < display::kFrameBytes) {
    const uint32_t kind = rng() % 4;
    if (kind == 0) {
      const uint32_t n = 1 + rng() % 63;
      s.push_back(uint8_t(0xC0 | n));
      s.push_back(uint8_t(rng()));
      pixels += n;
    } else {
      // The remainder stays below C0h, so the byte can't be read as the start of a run.
      s.push_back(uint8_t(rng() % 0xC0));
      pixels += 1;
    }
  }
  std::vector<size_t> cuts;
  for (size_t at = 4096; at < s.size(); at += 4096) cuts.push_back(at);
  feed(*rig, s, cuts);
  EXPECT_EQ(rig->vram_range(0, display::kFrameBytes), decode_body(s, 128, display::kFrameBytes));
}

INSTANTIATE_TEST_SUITE_P(Chips, PcxWholePicture, testing::Values(0, 1, 2, 4, 5, 14, 22));

}  // namespace
}  // namespace display_test
