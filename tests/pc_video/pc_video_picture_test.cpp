// SPDX-License-Identifier: MIT
// The picture of each mode, the refresh switch, and the PNG files made of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/video/picture.h"
#include "pc/video/png_writer.h"
#include "pc/video/rom_font.h"
#include "pc_video_program_io.h"

namespace {

using namespace pc_video_test;

TEST(PcVideoPicture, Banked256ColourFrameThroughTheDac) {
  auto pc = make_video_pc(3);
  pc::Machine& m = *pc.m;
  set_video_mode(m, 3);
  // Pixel (384, 409) is the first of bank 4.
  set_bank(m, 3, 4);
  // Bank 4 starts at 4 x 65,536 = 262,144, which is 409 x 640 + 384.
  m.mem.w8({0xA000, 0x0000}, 200);
  // Without the return to bank 0, the next write would land at 262,145 instead of pixel 1.
  set_bank(m, 3, 0);
  m.mem.w8({0xA000, 0x0001}, 7);
  m.outb(0x3C8, 200);
  m.outb(0x3C9, 63);
  m.outb(0x3C9, 32);
  m.outb(0x3C9, 0);
  const auto pic = pc::video::render_picture(*pc.vga);
  ASSERT_TRUE(pic.indexed);
  ASSERT_EQ(pic.width, 640);
  ASSERT_EQ(pic.height, 480);
  EXPECT_EQ(pic.pixels[409 * 640 + 384], 200);
  EXPECT_EQ(pic.pixels[1], 7);
  // Entry 200 starts at byte 200 x 3 = 600. The six-bit DAC levels are widened to eight bits: 63
  // gives 255, and 32 gives 130 (32 x 4, plus its top bits 32 >> 4 = 2).
  EXPECT_EQ(pic.palette[600], 255);
  EXPECT_EQ(pic.palette[601], 130);
  EXPECT_EQ(pic.palette[602], 0);
}

TEST(PcVideoPicture, Mode13hIsLinear) {
  auto pc = make_video_pc(1);
  int10(*pc.m, 0x0013);
  // 199 x 320 + 319 = 63,999, the last pixel; the whole picture fits in the 64 KB window, so no
  // bank is selected.
  pc.m->mem.w8({0xA000, 199 * 320 + 319}, 9);
  const auto pic = pc::video::render_picture(*pc.vga);
  ASSERT_EQ(pic.width, 320);
  ASSERT_EQ(pic.height, 200);
  EXPECT_EQ(pic.pixels.back(), 9);
}

TEST(PcVideoPicture, TextModeIsRgbWithTheRomFont) {
  auto pc = make_video_pc(1);
  int10(*pc.m, 0x0003);
  pc.m->mem.w8({0xB800, 0}, 'M');
  pc.m->mem.w8({0xB800, 1}, 0x1E);  // yellow on blue
  pc.m->mem.w8({0xB800, 2}, 0xC4);  // a line-drawing character fills the ninth column
  const auto pic = pc::video::render_picture(*pc.vga);
  ASSERT_FALSE(pic.indexed);
  // 80 cells of 9 pixels across and 25 rows of 16 lines.
  ASSERT_EQ(pic.width, 720);
  ASSERT_EQ(pic.height, 400);
  ASSERT_EQ(pic.rgb.size(), 720u * 400u * 3u);
  const uint8_t* glyph = pc::video::glyph_8x16('M');
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 9; ++x) {
      // Bit 7 of a glyph row is its leftmost pixel, so shifting left by x tests column x. The
      // ninth column of an ordinary character such as M shows background.
      const bool on = x < 8 && ((glyph[y] << x) & 0x80);
      const size_t at = size_t(y * 720 + x) * 3;
      EXPECT_EQ(pic.rgb[at + 2], on ? 0x55 : 0xAA) << x << "," << y;  // blue of yellow / of blue
      EXPECT_EQ(pic.rgb[at], on ? 0xFF : 0x00);
    }
  const uint8_t* line = pc::video::glyph_8x16(0xC4);
  // The second cell starts at x = 9, so its eighth and ninth columns are x = 16 and 17. The check
  // compares pixels, which a text picture fills as well as rgb.
  for (int y = 0; y < 16; ++y)
    EXPECT_EQ(pic.pixels[size_t(y * 720 + 17)], pic.pixels[size_t(y * 720 + 16)])
        << "column 9 repeats column 8 for C4h, row " << y << " bits " << int(line[y]);
}

TEST(PcVideoPicture, BlankWhileTheRefreshIsOff) {
  auto pc = make_video_pc(1);
  pc::Machine& m = *pc.m;
  int10(m, 0x0013);
  m.mem.w8({0xA000, 0}, 15);
  // BL = 36h selects the refresh switch; AL = 1 turns it off and AL = 0 on.
  int10(m, 0x1201, 0x0036);
  EXPECT_FALSE(pc.vga->display_on());
  auto pic = pc::video::render_picture(*pc.vga);
  // Blanking clears both the pixels and the palette of the picture. Video memory keeps its
  // contents, since pixel 0 is 15 again below without being rewritten.
  EXPECT_EQ(pic.pixels[0], 0);
  EXPECT_EQ(pic.palette[15 * 3], 0);
  int10(m, 0x1200, 0x0036);
  pic = pc::video::render_picture(*pc.vga);
  EXPECT_EQ(pic.pixels[0], 15);
  EXPECT_EQ(pic.palette[15 * 3], 255);
}

// --- PNG ---------------------------------------------------------------------

uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
  // PNG numbers and the Adler-32 are stored high byte first. The casts come before the shifts so
  // that a byte of 80h or more is not shifted into the sign bit of an int.
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

struct Chunk {
  std::string type;
  std::vector<uint8_t> data;
};

// Splits a PNG into chunks, checking each CRC.
std::vector<Chunk> chunks(const std::vector<uint8_t>& png) {
  std::vector<Chunk> out;
  // Skips the eight-byte PNG signature, which is not checked here.
  size_t at = 8;
  // A chunk has 12 bytes besides its data: length, type and CRC, four each.
  while (at + 12 <= png.size()) {
    const uint32_t n = be32(png, at);
    Chunk c{std::string(png.begin() + long(at + 4), png.begin() + long(at + 8)),
            std::vector<uint8_t>(png.begin() + long(at + 8), png.begin() + long(at + 8 + n))};
    // The CRC covers the type and the data but not the length, hence n + 4 bytes from at + 4.
    EXPECT_EQ(be32(png, at + 8 + n), pc::video::crc32(png.data() + at + 4, n + 4)) << c.type;
    out.push_back(c);
    at += 12 + n;
  }
  return out;
}

// Undoes the stored deflate blocks of a zlib stream.
std::vector<uint8_t> inflate_stored(const std::vector<uint8_t>& z) {
  std::vector<uint8_t> out;
  // Skips the two-byte zlib header.
  size_t at = 2;
  for (;;) {
    // A stored block has a five-byte header: the flag byte, the length low byte first, and the
    // length's complement. Reading with at() makes a truncated header throw instead of running
    // past the end.
    const uint8_t head = z.at(at);
    const size_t n = z.at(at + 1) | size_t(z.at(at + 2)) << 8;
    EXPECT_EQ(n ^ 0xFFFF, size_t(z.at(at + 3) | z.at(at + 4) << 8));
    out.insert(out.end(), z.begin() + long(at + 5), z.begin() + long(at + 5 + n));
    at += 5 + n;
    // Bit 0 of the flag byte marks the last block; at then stands on the Adler-32 of the unpacked
    // bytes.
    if (head & 1) break;
  }
  EXPECT_EQ(be32(z, at), pc::video::adler32(out.data(), out.size()));
  return out;
}

// chunks() and inflate_stored() rely on these two functions, so fixed results from outside the
// program anchor them.
TEST(PcVideoPng, ChecksumsOfKnownInputs) {
  const std::string a = "123456789", b = "Wikipedia";
  EXPECT_EQ(pc::video::crc32(reinterpret_cast<const uint8_t*>(a.data()), a.size()), 0xCBF43926u);
  EXPECT_EQ(pc::video::adler32(reinterpret_cast<const uint8_t*>(b.data()), b.size()), 0x11E60398u);
}

TEST(PcVideoPng, IndexedPictureKeepsIndicesAndPalette) {
  auto pc = make_video_pc(1);
  int10(*pc.m, 0x0012);      // 640 x 480: more than one stored block
  pc.vga->vram()[0] = 0x80;  // plane 0: pixel 0 is colour 1
  const auto pic = pc::video::render_picture(*pc.vga);
  const auto png = pc::video::encode_png(pic);
  ASSERT_GT(png.size(), 8u);
  const auto parts = chunks(png);
  // In order: header, palette, image data, end.
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].type, "IHDR");
  EXPECT_EQ(be32(parts[0].data, 0), 640u);
  EXPECT_EQ(be32(parts[0].data, 4), 480u);
  EXPECT_EQ(parts[0].data[9], 3) << "indexed colour";
  EXPECT_EQ(parts[1].type, "PLTE");
  EXPECT_EQ(std::vector<uint8_t>(pic.palette.begin(), pic.palette.end()), parts[1].data);
  const auto raw = inflate_stored(parts[2].data);
  // Each row is a filter byte and 640 indices, 307,680 bytes in all. A stored block's length has
  // 16 bits, so this takes at least five blocks.
  ASSERT_EQ(raw.size(), 480u * 641u);
  EXPECT_EQ(raw[0], 0) << "filter byte";
  EXPECT_EQ(raw[1], pic.pixels[0]);
  EXPECT_EQ(raw[1], 1);
  EXPECT_EQ(parts[3].type, "IEND");
}

TEST(PcVideoPng, RgbPictureOfTextMode) {
  auto pc = make_video_pc(1);
  const auto pic = pc::video::render_picture(*pc.vga);  // mode 3 at power-on
  const auto parts = chunks(pc::video::encode_png(pic));
  // A truecolour picture has no PLTE, so the image data moves up to chunk 1.
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].data[9], 2) << "truecolour";
  const auto raw = inflate_stored(parts[1].data);
  EXPECT_EQ(raw.size(), 400u * (1 + 720 * 3));
}

// --- the ROM font ---------------------------------------------------------

TEST(PcVideoRomFont, EveryVisibleCharacterHasAGlyph) {
  for (int c = 1; c < 256; ++c) {
    if (c == 0x20 || c == 0xFF) continue;  // blanks
    const uint8_t* g = pc::video::glyph_8x16(uint8_t(c));
    int bits = 0;
    // Collects the set bits of all 16 rows; zero means the glyph is blank.
    for (int y = 0; y < 16; ++y) bits |= g[y];
    EXPECT_NE(bits, 0) << "character " << c;
  }
  const uint8_t* zero = pc::video::glyph_8x16(0);
  for (int y = 0; y < 16; ++y) EXPECT_EQ(zero[y], 0);
  EXPECT_EQ(pc::video::glyph_8x16(0xDB)[0], 0xFF) << "full block";
  EXPECT_EQ(pc::video::glyph_8x16(0xDF)[0], 0xFF) << "upper half block";
  // Row 15 empty while row 0 is full shows that glyph rows run from top to bottom.
  EXPECT_EQ(pc::video::glyph_8x16(0xDF)[15], 0x00);
}

}  // namespace
