// SPDX-License-Identifier: MIT
// The kit's pictures and portraits through the reader's own sinks: a
// generated picture quantised and encoded as PCX by the kit, decoded by
// write_pcx_sink in calls of 4,096 bytes as the decompressor makes them, must
// show exactly the kit's palette indices with the kit's palette in the DAC; a
// portrait remapped into MainPalette and encoded as CEL, drawn by
// write_cel_sink over a picture, must show its indices where they are not 0
// and the picture where they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "archive/load_picture.h"
#include "archive/video_sinks.h"
#include "display/pcx_sink.h"
#include "pc/video/picture.h"
#include "pc/video/vga.h"
#include "tests/display/display_rig.h"
#include "tools/kit/cel.h"
#include "tools/kit/glyph_font.h"
#include "tools/kit/interface.h"
#include "tools/kit/pcx.h"
#include "tools/kit/procedural.h"
#include "tools/kit/quantise.h"

namespace {

using display_test::Rig;

constexpr size_t kCall = 4096;  // the decompressor's output window

const kit::Font& kit_font() {
  static const kit::Font font = [] {
    std::vector<kit::GlyphSet> sets;
    for (const std::string& f : kit::default_font_files()) sets.push_back(kit::read_font_file(f));
    return kit::assemble_font(sets);
  }();
  return font;
}

kit::IndexedImage kit_picture(const char* kind, int w, int h, uint32_t seed, kit::Dither dither,
                              const char* text = "") {
  kit::GeneratorSpec spec;
  spec.kind = kind;
  spec.width = w;
  spec.height = h;
  spec.seed = seed;
  spec.text = text;
  return kit::quantise(kit::generate(spec, kit_font()), dither);
}

template <typename Sink>
void feed(Rig& rig, const std::vector<uint8_t>& stream, Sink sink) {
  for (size_t at = 0; at < stream.size(); at += kCall)
    sink(*rig.p, stream.data() + at, std::min(kCall, stream.size() - at));
  sink(*rig.p, stream.data(), 0);  // the decompressor's closing call
}

// load_picture's steps around the stream, with the kit's PCX as the stream.
void show_pcx(Rig& rig, const std::vector<uint8_t>& pcx) {
  archive::begin_picture(*rig.p);
  feed(rig, pcx, display::write_pcx_sink);
  archive::load_picture_palette(*rig.p);
}

pc::video::Picture shown(Rig& rig) {
  return pc::video::render_picture(*rig.m->find<pc::video::Vga>());
}

// "N of M differ, the first at (x, y): shown a, expected b", or empty.
std::string index_difference(const std::vector<uint8_t>& shown_pixels,
                             const std::vector<uint8_t>& expected, int width) {
  if (shown_pixels.size() != expected.size())
    return "shown " + std::to_string(shown_pixels.size()) + " pixels, expected " +
           std::to_string(expected.size());
  long n = 0;
  std::string first;
  for (size_t i = 0; i < expected.size(); ++i)
    if (shown_pixels[i] != expected[i] && n++ == 0)
      first = "(" + std::to_string(int(i) % width) + ", " + std::to_string(int(i) / width) +
              "): shown " + std::to_string(shown_pixels[i]) + ", expected " +
              std::to_string(expected[i]);
  return n == 0 ? std::string() : std::to_string(n) + " differ, the first at " + first;
}

struct PcxCase {
  const char* name;
  const char* kind;
  int width, height;
  uint32_t seed;
  kit::Dither dither;
  int adapter;  // the chosen adapter's chip and bank method
  const char* text;
};

void PrintTo(const PcxCase& c, std::ostream* os) {
  *os << c.name;
}

class PcxRoundTrip : public testing::TestWithParam<PcxCase> {};

TEST_P(PcxRoundTrip, TheSinkShowsTheKitsIndicesAndPalette) {
  const PcxCase& c = GetParam();
  const kit::IndexedImage image = kit_picture(c.kind, c.width, c.height, c.seed, c.dither, c.text);
  const std::vector<uint8_t> pcx = kit::encode_pcx(image);
  ASSERT_GT(pcx.size(), kCall * 2) << "the stream must span several calls";

  Rig rig(c.adapter);
  RIG_READY(rig);
  rig.enter_mode();
  show_pcx(rig, pcx);
  const pc::video::Picture pic = shown(rig);

  ASSERT_EQ(pic.width, c.width);
  ASSERT_EQ(pic.height, c.height);
  ASSERT_TRUE(pic.indexed);
  EXPECT_EQ(index_difference(pic.pixels, image.pixels, c.width), "");
  for (size_t i = 0; i < 256; ++i) {
    const kit::Rgb& want = image.palette[i];
    const uint8_t* got = &pic.palette[i * 3];
    ASSERT_EQ((std::vector<uint8_t>{got[0], got[1], got[2]}),
              (std::vector<uint8_t>{pc::video::dac_to_8bit(uint8_t(want.r >> 2)),
                                    pc::video::dac_to_8bit(uint8_t(want.g >> 2)),
                                    pc::video::dac_to_8bit(uint8_t(want.b >> 2))}))
        << "palette entry " << i;
  }
  EXPECT_EQ(rig.p->display.picture_mode_changed, c.width != 640 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    e2e_sink, PcxRoundTrip,
    testing::Values(
        PcxCase{"PlasmaDitheredVesa", "plasma", 640, 480, 3, kit::Dither::FloydSteinberg, 1, ""},
        PcxCase{"MandelbrotPlainCode3", "mandelbrot", 640, 480, 5, kit::Dither::None, 3, ""},
        PcxCase{"TitleWithTextCode11", "title", 640, 480, 1, kit::Dither::FloydSteinberg, 11,
                "Murmur Post|#64"},
        PcxCase{"Sunset320x200", "sunset", 320, 200, 2, kit::Dither::FloydSteinberg, 1, ""}),
    [](const testing::TestParamInfo<PcxCase>& i) { return std::string(i.param.name); });

// The portraits' palette as the kit makes it: MainPalette of the interface,
// in 8-bit values.
kit::Palette main_palette_8bit() {
  std::array<bool, 256> fixed{};
  const std::array<uint8_t, 768> main = kit::main_palette_of(kit::interface_fixed_palette(fixed));
  kit::Palette p{};
  for (size_t i = 0; i < 256; ++i)
    p[i] = {uint8_t(main[i * 3] << 2), uint8_t(main[i * 3 + 1] << 2),
            uint8_t(main[i * 3 + 2] << 2)};
  return p;
}

struct CelCase {
  const char* name;
  const char* kind;
  int width, height;
  uint32_t seed;
  uint16_t x, y;
  int adapter;
};

void PrintTo(const CelCase& c, std::ostream* os) {
  *os << c.name;
}

class CelRoundTrip : public testing::TestWithParam<CelCase> {};

TEST_P(CelRoundTrip, TheSinkDrawsTheKitsPortraitOverAPicture) {
  const CelCase& c = GetParam();
  kit::GeneratorSpec spec;
  spec.kind = c.kind;
  spec.width = c.width;
  spec.height = c.height;
  spec.seed = c.seed;
  spec.text = "MP";
  const kit::IndexedImage portrait =
      kit::remap(kit::generate(spec, kit_font()), main_palette_8bit(), {1, 255},
                 kit::Dither::FloydSteinberg, 0);
  const std::vector<uint8_t> cel = kit::encode_cel(portrait);
  ASSERT_GT(std::count(portrait.pixels.begin(), portrait.pixels.end(), 0), 0)
      << "the portrait should have transparent pixels";

  const kit::IndexedImage background =
      kit_picture("rings", 640, 480, 9, kit::Dither::FloydSteinberg);
  Rig rig(c.adapter);
  RIG_READY(rig);
  rig.enter_mode();
  show_pcx(rig, kit::encode_pcx(background));
  display::CelSinkState& st = rig.p->display.cel;
  st = {};
  st.cel_x = c.x;
  st.cel_y = c.y;
  feed(rig, cel, archive::write_cel_sink);
  const pc::video::Picture pic = shown(rig);

  std::vector<uint8_t> expected = background.pixels;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (const uint8_t v = portrait.at(x, y); v != 0)
        expected[size_t(c.y + y) * 640 + size_t(c.x + x)] = v;
  ASSERT_EQ(pic.width, 640);
  EXPECT_EQ(index_difference(pic.pixels, expected, 640), "");
}

INSTANTIATE_TEST_SUITE_P(
    e2e_sink, CelRoundTrip,
    testing::Values(
        // Rows 150 to 261 at x = 500 cross the bank 1/2 and 2/3 borders inside rows.
        CelCase{"FaceAcrossBankBordersVesa", "face", 96, 112, 4, 500, 150, 1},
        CelCase{"FaceAtTheOriginCode3", "face", 96, 112, 7, 0, 0, 3},
        CelCase{"EmblemNearTheFootCode11", "emblem", 160, 64, 9, 480, 416, 11}),
    [](const testing::TestParamInfo<CelCase>& i) { return std::string(i.param.name); });

}  // namespace
