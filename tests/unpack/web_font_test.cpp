// SPDX-License-Identifier: MIT
// The edition's web font: a TrueType file whose tables check out, whose
// characters reach the glyphs of the bytes the reader draws them with, and
// whose outlines cover exactly the set pixels.
#include "tools/unpack/web_font.h"

#include <gtest/gtest.h>

#include <map>

namespace {

uint32_t be(const std::string& f, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | uint8_t(f.at(at + size_t(i)));
  return v;
}

uint32_t sum(const std::string& f, size_t at, size_t length) {
  uint32_t s = 0;
  for (size_t i = 0; i < length; i += 4)
    for (size_t k = 0; k < 4; ++k)
      s += (i + k < length ? uint32_t(uint8_t(f[at + i + k])) : 0u) << (24 - 8 * k);
  return s;
}

struct Font {
  std::string bytes;
  struct Table {
    size_t offset, length;
    uint32_t checksum;
  };
  std::map<std::string, Table> tables;
  size_t at(const std::string& tag) const { return tables.at(tag).offset; }

  // cmap format 4: the glyph of character c, 0 when none.
  unsigned glyph_of(unsigned c) const {
    const size_t sub = at("cmap") + be(bytes, at("cmap") + 8, 4);
    const unsigned segs = be(bytes, sub + 6, 2) / 2;
    for (unsigned s = 0; s < segs; ++s) {
      const unsigned end = be(bytes, sub + 14 + 2 * s, 2);
      const unsigned start = be(bytes, sub + 16 + 2 * segs + 2 * s, 2);
      const unsigned delta = be(bytes, sub + 16 + 4 * segs + 2 * s, 2);
      if (c >= start && c <= end) return (c + delta) & 0xFFFF;
    }
    return 0;
  }
};

Font parse(const std::string& bytes) {
  Font f{bytes, {}};
  const unsigned n = be(bytes, 4, 2);
  for (unsigned t = 0; t < n; ++t) {
    const size_t rec = 12 + 16 * t;
    f.tables[bytes.substr(rec, 4)] = {be(bytes, rec + 8, 4), be(bytes, rec + 12, 4),
                                      be(bytes, rec + 4, 4)};
  }
  return f;
}

TEST(WebFont, TablesCheckOutAndCharactersReachTheirBytes) {
  std::array<uint8_t, 4096> glyphs{};
  glyphs[0x41 * 16] = 0x81;       // "A": the two corner pixels of the top row
  glyphs[0x93 * 16 + 15] = 0xFF;  // o with double acute, the byte the texts use
  const Font f = parse(issue_out::glyph_font_ttf(glyphs, "MP64"));
  for (const char* tag :
       {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"})
    ASSERT_TRUE(f.tables.count(tag)) << tag;
  for (const auto& [tag, t] : f.tables) {
    if (tag == "head") continue;  // its checksum is taken with the adjustment 0
    EXPECT_EQ(sum(f.bytes, t.offset, t.length), t.checksum) << tag;
  }
  EXPECT_EQ(sum(f.bytes, 0, f.bytes.size()), 0xB1B0AFBAu);  // the head's adjustment
  EXPECT_EQ(be(f.bytes, f.at("maxp") + 4, 2), 257u);

  EXPECT_EQ(f.glyph_of('A'), 0x41u + 1);
  EXPECT_EQ(f.glyph_of(0x0151), 0x93u + 1);  // ő: 93h, not its spare place 8Bh
  EXPECT_EQ(f.glyph_of(0x00C1), 0x8Fu + 1);  // Á
  EXPECT_EQ(f.glyph_of(0x263A), 0x01u + 1);  // the smiling face of byte 01h

  // "A": two contours, one a pixel, in the top row of a 12-pixel ascent.
  const size_t loca = f.at("loca"), glyf = f.at("glyf");
  const size_t a = glyf + be(f.bytes, loca + 4 * (0x41 + 1), 4);
  EXPECT_EQ(be(f.bytes, a, 2), 2u);
  EXPECT_EQ(int16_t(be(f.bytes, a + 2, 2)), 0);    // x min
  EXPECT_EQ(int16_t(be(f.bytes, a + 4, 2)), 704);  // y min: 11 pixels of 64
  EXPECT_EQ(int16_t(be(f.bytes, a + 6, 2)), 512);  // x max
  EXPECT_EQ(int16_t(be(f.bytes, a + 8, 2)), 768);  // y max
  // A blank glyph has no outline.
  EXPECT_EQ(be(f.bytes, loca + 4 * (0x42 + 1), 4), be(f.bytes, loca + 4 * (0x42 + 2), 4));
}

}  // namespace
