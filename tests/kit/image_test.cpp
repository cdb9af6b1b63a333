// SPDX-License-Identifier: MIT
// Picture formats: PCX, CEL and the backdrop planes in round trips, the
// quantiser's fidelity, MainPalette, the button images and the font.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/kit/cel.h"
#include "tools/kit/cp437.h"
#include "tools/kit/glyph_font.h"
#include "tools/kit/interface.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/pcx.h"
#include "tools/kit/planar.h"
#include "tools/kit/quantise.h"
#include "tools/kit/side_screens.h"

namespace {

// Builds the same picture for the same size and seed, as the unsigned arithmetic wraps. Of each 27
// columns, 9 are noise and 18 hold a value from C0h to FFh that changes along a row just where x
// passes a multiple of 70. In PCX such values need a count byte even for one pixel, because the
// two top bits mark a count.
kit::IndexedImage pattern(int w, int h, uint32_t seed) {
  kit::IndexedImage img(w, h);
  for (int i = 0; i < 256; ++i)
    img.palette[size_t(i)] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // Runs of every length, values above BFh, and lone pixels.
      img.at(x, y) = (x / 9) % 3 == 0 ? uint8_t(seed >> 24) : uint8_t(0xC0 + (y + x / 70) % 64);
    }
  return img;
}

TEST(kit_image, PcxRoundTripsBothSizes) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{320, 200}}) {
    const kit::IndexedImage img = pattern(w, h, uint32_t(w));
    const std::vector<uint8_t> pcx = kit::encode_pcx(img);
    EXPECT_EQ(pcx[1], 5);
    EXPECT_EQ(pcx[12] | pcx[13] << 8, w) << "the reader takes the width from offset 12";
    // The palette block closes the file: the marker 0Ch and 256 colours of 3 bytes, 769 bytes in
    // all.
    EXPECT_EQ(pcx[pcx.size() - 769], 0x0C);
    const kit::IndexedImage back = kit::decode_pcx(pcx, "t");
    EXPECT_EQ(back.pixels, img.pixels);
    EXPECT_EQ(back.palette, img.palette);
    // A run never crosses a row and never exceeds 63.
    size_t at = 128;
    // Walks the packed data after the 128-byte header without the decoder, since a round trip
    // alone would not show a run that spills into the next row. A count byte adds its low six bits
    // to x and is followed by one value byte; another byte is one pixel. A run over the row's end
    // would leave x above w.
    for (int y = 0; y < h; ++y) {
      int x = 0;
      while (x < w) {
        const uint8_t c = pcx[at++];
        if ((c & 0xC0) == 0xC0) {
          x += c & 0x3F;
          ++at;
        } else {
          ++x;
        }
      }
      ASSERT_EQ(x, w) << "row " << y;
    }
  }
  EXPECT_THROW(kit::check_picture_size(640, 400, "p"), kit::KitError);
  EXPECT_THROW(kit::decode_pcx(std::vector<uint8_t>(900, 0), "p"), kit::KitError);
}

TEST(kit_image, CelRoundTripsAndKeepsItsHeader) {
  const kit::IndexedImage img = pattern(72, 20, 3);
  const std::vector<uint8_t> cel = kit::encode_cel(img, 51, 430);
  // The 800 bytes before the pixels are a 32-byte header and a palette of 768. Palette values lose
  // their two low bits, as in 200 >> 2 = 50, so the round trip below compares pixels and not
  // colours.
  ASSERT_EQ(cel.size(), 800u + 72 * 20);
  EXPECT_EQ(cel[0] | cel[1] << 8, 0x9119);
  EXPECT_EQ(cel[6] | cel[7] << 8, 51);
  EXPECT_EQ(cel[10], 8);
  EXPECT_EQ(uint32_t(cel[12] | cel[13] << 8), 72u * 20);
  EXPECT_EQ(cel[32 + 3 * 200], 200 >> 2) << "palette in 6-bit values";
  EXPECT_EQ(kit::decode_cel(cel, "c").pixels, img.pixels);
  // One byte less than the header's size calls for must be refused.
  std::vector<uint8_t> cut(cel.begin(), cel.end() - 1);
  EXPECT_THROW(kit::decode_cel(cut, "c"), kit::KitError);
}

TEST(kit_image, BackdropPlanesRoundTrip) {
  kit::IndexedImage img(640, 480);
  // Colours 0 to 5 need three bits, so the picture puts data in more than one plane.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) img.at(x, y) = uint8_t((x * 3 + y) % 6);
  const std::vector<uint8_t> planes = kit::encode_planes(img);
  ASSERT_EQ(planes.size(), kit::kBackdropBytes);
  // Pixel (0, 0) is colour 0, (1, 0) colour 3: bit 7 of byte 0 in planes 0 and 1.
  EXPECT_EQ(planes[0] & 0xC0, 0x40);
  // A plane takes 640 * 480 / 8 = 38400 bytes, so this is the first byte of plane 1. The mask C0h
  // keeps the first two pixels, and 40h means the second alone is set.
  EXPECT_EQ(planes[38400] & 0xC0, 0x40);
  EXPECT_EQ(kit::decode_planes(planes).pixels, img.pixels);
}

TEST(kit_image, QuantiserIsExactOnFewColoursAndCloseOnGradients) {
  // 8 by 8 blocks give 64 colours, which fit a palette of 256. With no error at all the PSNR is
  // infinite.
  kit::RgbaImage few(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) few.set(x, y, {uint8_t(x / 8 * 30), uint8_t(y / 8 * 30), 77});
  EXPECT_TRUE(std::isinf(kit::psnr(few, kit::to_rgba(kit::quantise(few)))));

  kit::RgbaImage smooth(256, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 256; ++x) smooth.set(x, y, {uint8_t(x), uint8_t(y * 2), uint8_t(255 - x)});
  // The gradient has 32768 different colours, so some error is certain. The default call is held
  // to a lower limit than the one without dithering, because dithering gives up accuracy in single
  // pixels for a better average.
  EXPECT_GT(kit::psnr(smooth, kit::to_rgba(kit::quantise(smooth, kit::Dither::None))), 33.0);
  EXPECT_GT(kit::psnr(smooth, kit::to_rgba(kit::quantise(smooth))), 30.0);

  // Transparency and the allowed range of a remap.
  kit::RgbaImage t(2, 1);
  t.set(0, 0, {0, 0, 0}, 0);
  t.set(1, 0, {0, 0, 0});
  kit::Palette p{};
  p[5] = {10, 10, 10};
  // Palette entry 0 is black too, so colour distance alone could pick it for the opaque pixel. The
  // range starting at 1 rules that out and leaves index 0 to the pixel with alpha 0.
  const kit::IndexedImage m = kit::remap(t, p, {1, 255}, kit::Dither::FloydSteinberg, 0);
  EXPECT_EQ(m.at(0, 0), 0);
  EXPECT_NE(m.at(1, 0), 0) << "opaque black never takes the transparent index";
}

TEST(kit_image, InterfacePiecesAgree) {
  std::array<uint8_t, 4096> font{};
  font.fill(0xFF);
  const kit::Interface ui = kit::make_interface(kit::Palette{}, font);
  // Each of the 14 images takes 800 bytes and 36 rows of its button's width: 14 * 800 + 36 * 630 =
  // 33880, with 630 the sum of the widths.
  ASSERT_EQ(ui.button_images.size(), 33880u);
  // Entry 46 differs on purpose between the two palettes, 6 against 4, while entry 4 must agree.
  // The main palette holds 6-bit values, three to a colour, so the picture's 8-bit ones are
  // shifted before comparing.
  EXPECT_EQ(ui.main_palette[46 * 3], 6);
  EXPECT_EQ(ui.picture.palette[46].r >> 2, 4);
  EXPECT_EQ(ui.main_palette[4 * 3], ui.picture.palette[4].r >> 2);
  // Each raised image is the picture at its place; the pressed one differs
  // only where the symbol is, in 20h (A0h for COLOR).
  const int order[14] = {0, 1, 1, 0, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
  const bool pressed[14] = {0, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
  size_t at = 0;
  // The images lie end to end and their sizes depend on the button's width, so each start is found
  // by adding up the sizes before it.
  for (int i = 0; i < 14; ++i) {
    const auto& b = kit::kButtons[size_t(order[i])];
    const std::vector<uint8_t> one(
        ui.button_images.begin() + long(at),
        ui.button_images.begin() + long(at + 800 + size_t(b.width) * 36));
    const kit::IndexedImage img = kit::decode_cel(one, "button");
    ASSERT_EQ(img.width, b.width);
    int changed = 0;
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < b.width; ++x) {
        const uint8_t p = ui.picture.at(b.x + x, kit::kButtonTop + y), q = img.at(x, y);
        if (p == q) continue;
        ++changed;
        EXPECT_TRUE(pressed[i]);
        EXPECT_EQ(q, order[i] == 0 ? 0xA0 : 0x20);
      }
    if (pressed[i]) {
      EXPECT_GT(changed, 20) << "image " << i + 1;
    }
    at += one.size();
  }
  // The pointer's arrow as drawn, row 0 and the logo band's full rows.
  EXPECT_EQ(ui.pointers[0][0], 0xC5);
  EXPECT_EQ(ui.pointers[0][1 * 16 + 1], 0xFE);
  for (int x = 0; x < 16; ++x) EXPECT_EQ(ui.pointers[0][9 * 16 + size_t(x)], 0xC5);
  EXPECT_EQ(ui.pointers[3][0], 0x06);
}

TEST(kit_image, FontTakesFallbackGlyphsAndRefusesMissingOnes) {
  kit::GlyphSet primary, fallback;
  // Each glyph's first byte is its own place number, so the first byte at a place in the finished
  // font tells which glyph went there.
  for (int b = 1; b < 255; ++b) primary[kit::font_char(uint8_t(b))] = kit::Glyph{uint8_t(b)};
  primary.erase(U'ő');
  fallback[U'ő'] = kit::Glyph{0x42};
  fallback[U'\u25B6'] = kit::Glyph{0x10};  // stands in for the missing ►
  primary.erase(U'\u25BA');
  kit::FontReport r;
  const auto font = kit::assemble_font({primary, fallback}, &r);
  // The missing letter has two places, 8Bh and 93h, and both take the fallback glyph. With the
  // arrow at 10h that makes three taken places, which the report lists in place order, the letter
  // twice.
  EXPECT_EQ(font[0x93 * 16], 0x42);
  EXPECT_EQ(font[0x8B * 16], 0x42);
  EXPECT_EQ(font[0x41 * 16], 0x41);
  EXPECT_EQ(font[0x20 * 16], 0) << "the blank stays empty";
  EXPECT_EQ(font[0x10 * 16], 0x10);
  EXPECT_EQ(r.chars[1], "►őő");
  EXPECT_EQ(r.taken[1], 3);
  fallback.clear();
  EXPECT_THROW(kit::assemble_font({primary, fallback}), kit::KitError);
}

TEST(kit_image, MusicMenuHasTheChooserLayout) {
  const std::vector<uint8_t> m = kit::make_music_menu("Egy", "Kett\x93");
  std::vector<std::string> lines;
  std::string cur;
  // Stops before the closing NUL, which is checked apart. The extra step on a CR passes over the
  // LF behind it.
  for (size_t i = 0; i + 1 < m.size(); ++i) {
    if (m[i] == 0x0D) {
      lines.push_back(cur);
      cur.clear();
      ++i;
    } else {
      cur += char(m[i]);
    }
  }
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(m.back(), 0);
  EXPECT_EQ(lines[2].size(), 54u);
  // The frame line is 1 + 11 + 5 + 36 + 1 = 54 characters wide.
  EXPECT_EQ(lines[9], "\xB3" + std::string(11, ' ') + "\xFE Egy" + std::string(36, ' ') + "\xBA");
  EXPECT_EQ(lines[11].substr(12, 25), "\xFE      ---  No Music  ---");
  EXPECT_EQ(lines[4].substr(0, 23), "\xB3" + std::string(12, ' ') + "\xFDMUSIC.CEL");
  // Unlike on a contents cover, the reference's 10 bytes come on top of the 54.
  EXPECT_EQ(lines[4].size(), 54u + 10) << "the reference takes no room";
  EXPECT_THROW(kit::make_music_menu(std::string(40, 'x'), "y"), kit::KitError);
  const auto boss = kit::make_boss_screen();
  EXPECT_EQ(boss[1], 0x30);
}

}  // namespace
