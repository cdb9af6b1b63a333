// SPDX-License-Identifier: MIT
// A TrueType font of the glyph table, with the tables a browser needs (head, hhea, maxp, OS/2,
// hmtx, cmap format 4, loca, glyf, name, post format 3).
#include "tools/unpack/web_font.h"

#include <algorithm>
#include <map>
#include <vector>

#include "tools/kit/cp437.h"

namespace issue_out {

namespace {

constexpr int kPixel = 64;            // font units per pixel
// 1024 units. With the ascent at 768, the four pixel rows under the baseline take the other 256.
constexpr int kEm = 16 * kPixel;      // a glyph cell is 16 pixels high
constexpr int kAscent = 12 * kPixel;  // the baseline is under pixel row 11
constexpr int kAdvance = 8 * kPixel;

// Appends big-endian values, the byte order of every number in a TrueType file.
struct Out {
  std::string b;
  void u8(unsigned v) { b += char(v & 0xFF); }
  void u16(unsigned v) { u8(v >> 8), u8(v); }
  // Negative values go out in two's complement: -2 is written as FF FE.
  void s16(int v) { u16(unsigned(v) & 0xFFFF); }
  void u32(uint32_t v) { u16(v >> 16), u16(v & 0xFFFF); }
  void tag(const char* t) { b.append(t, 4); }
  void pad4() {
    while (b.size() % 4) b += '\0';
  }
};

// Sums big-endian 32-bit words, letting the total wrap. A short last word is filled with zeros, so
// the sum is the same before and after pad4.
uint32_t checksum(const std::string& data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (size_t k = 0; k < 4; ++k)
      word = word << 8 | (i + k < data.size() ? uint8_t(data[i + k]) : 0u);
    sum += word;
  }
  return sum;
}

// The box stays zero for a blank glyph, which gives it a left side bearing of 0 in hmtx.
struct Glyph {
  std::string data;  // the glyf entry, empty for a blank glyph
  int x_min = 0, y_min = 0, x_max = 0, y_max = 0, points = 0, contours = 0;
};

// One rectangle a run of set pixels in a row, clockwise.
Glyph outline(const uint8_t* rows) {
  struct Rect {
    int left, top, right, bottom;
  };
  std::vector<Rect> rects;
  for (int r = 0; r < 16; ++r)
    for (int x = 0; x < 8;) {
      // The top bit is the leftmost pixel. A row of 0x3C has pixels 2 to 5 set and gives one
      // rectangle from x = 128 to 384.
      if (!(rows[r] & (0x80 >> x))) {
        ++x;
        continue;
      }
      int end = x;
      while (end < 8 && (rows[r] & (0x80 >> end))) ++end;
      // Pixel rows count downwards but font units upwards: row 0 spans 768 to 704, and row 12
      // starts at 0 and goes below the baseline.
      rects.push_back({x * kPixel, kAscent - r * kPixel, end * kPixel, kAscent - (r + 1) * kPixel});
      x = end;
    }
  Glyph g;
  // No data at all, so loca repeats the offset and the glyph has length zero.
  if (rects.empty()) return g;
  g.x_min = g.y_min = 1 << 20;
  g.x_max = g.y_max = -(1 << 20);
  for (const Rect& r : rects) {
    g.x_min = std::min(g.x_min, r.left), g.x_max = std::max(g.x_max, r.right);
    g.y_min = std::min(g.y_min, r.bottom), g.y_max = std::max(g.y_max, r.top);
  }
  g.contours = int(rects.size());
  g.points = g.contours * 4;
  Out o;
  o.s16(g.contours);
  o.s16(g.x_min), o.s16(g.y_min), o.s16(g.x_max), o.s16(g.y_max);
  // The index of each contour's last point: 3, 7, 11 and so on.
  for (int c = 0; c < g.contours; ++c) o.u16(unsigned(c * 4 + 3));
  o.u16(0);                                    // no instructions
  for (int p = 0; p < g.points; ++p) o.u8(1);  // on the curve, 16-bit coordinates
  int x = 0, y = 0;
  std::vector<std::pair<int, int>> pts;
  for (const Rect& r : rects) {
    pts.push_back({r.left, r.top});
    pts.push_back({r.right, r.top});
    pts.push_back({r.right, r.bottom});
    pts.push_back({r.left, r.bottom});
  }
  // The format wants all x steps first, then all y steps, each relative to the point before,
  // across contours too. Edges at 128 and 384 give 128, 256, 0, -256.
  for (const auto& p : pts) o.s16(p.first - x), x = p.first;
  for (const auto& p : pts) o.s16(p.second - y), y = p.second;
  while (o.b.size() % 4) o.u8(0);
  g.data = o.b;
  return g;
}

// Holds for ASCII only, as the high byte is written as zero.
std::string utf16be(const std::string& ascii) {
  std::string s;
  for (char c : ascii) s += '\0', s += c;
  return s;
}

}  // namespace

std::string glyph_font_ttf(const std::array<uint8_t, 4096>& glyphs, const std::string& family) {
  // Glyph 0 is .notdef (blank); glyph b + 1 is the font's byte b.
  std::vector<Glyph> g(1);
  // 16 bytes a glyph, one per pixel row, so 256 glyphs use the 4096 bytes exactly.
  for (int b = 0; b < 256; ++b) g.push_back(outline(&glyphs[size_t(b) * 16]));
  const auto count = unsigned(g.size());

  // Characters to glyphs: each byte's character, the byte the texts use for
  // it when two bytes show the same.
  std::map<char32_t, unsigned> cmap;
  for (int b = 1; b < 256; ++b) {
    const char32_t c = kit::font_char(uint8_t(b));
    // Format 4 keeps 0xFFFF for its closing segment, so no character may take it.
    if (c == 0 || c > 0xFFFE) continue;
    const auto place = kit::font_place(c);
    // The first byte that shows a character holds the place until the byte named by font_place
    // comes along and replaces it.
    if (!cmap.count(c) || (place && *place == b)) cmap[c] = unsigned(b) + 1;
  }
  // Set outright, so the map is never empty when its first and last keys are read for OS/2.
  cmap[U' '] = 0x20 + 1;

  Out glyf, loca;
  int max_points = 0, max_contours = 0;
  for (const Glyph& x : g) {
    // Taken before the glyph is appended, so this is its start. A glyph's length is the next
    // offset minus its own, which is why one more offset follows the loop.
    loca.u32(uint32_t(glyf.b.size()));
    glyf.b += x.data;
    max_points = std::max(max_points, x.points);
    max_contours = std::max(max_contours, x.contours);
  }
  loca.u32(uint32_t(glyf.b.size()));

  Out head;
  // The third value is the checksum adjustment, at byte 8 of the table. It has to stay zero until
  // the whole font has been summed at the end.
  head.u32(0x00010000), head.u32(0x00010000), head.u32(0), head.u32(0x5F0F3CF5);
  head.u16(0x000B), head.u16(kEm);
  head.u32(0), head.u32(0), head.u32(0), head.u32(0);  // created, modified
  head.s16(0), head.s16(kAscent - kEm), head.s16(kAdvance), head.s16(kAscent);
  // The 1 announces 32-bit loca offsets and must agree with the u32 values written above.
  head.u16(0), head.u16(8), head.s16(2), head.s16(1), head.s16(0);

  Out hhea;
  hhea.u32(0x00010000), hhea.s16(kAscent), hhea.s16(kAscent - kEm), hhea.s16(0);
  hhea.u16(kAdvance), hhea.s16(0), hhea.s16(0), hhea.s16(kAdvance);
  hhea.s16(1), hhea.s16(0), hhea.s16(0);
  for (int i = 0; i < 4; ++i) hhea.s16(0);
  // The count of width records: hmtx holds one for each glyph, though all advance alike.
  hhea.s16(0), hhea.u16(count);

  Out hmtx;
  for (const Glyph& x : g) hmtx.u16(kAdvance), hmtx.s16(x.x_min);

  Out maxp;
  maxp.u32(0x00010000), maxp.u16(count), maxp.u16(unsigned(max_points)),
      maxp.u16(unsigned(max_contours));
  maxp.u16(0), maxp.u16(0), maxp.u16(2);
  for (int i = 0; i < 8; ++i) maxp.u16(0);

  Out os2;
  os2.u16(4), os2.s16(kAdvance), os2.u16(400), os2.u16(5), os2.u16(0);
  os2.s16(kAdvance), os2.s16(kEm / 2), os2.s16(0), os2.s16(kPixel * 2);
  os2.s16(kAdvance), os2.s16(kEm / 2), os2.s16(0), os2.s16(kPixel * 6);
  os2.s16(kPixel), os2.s16(kPixel * 5), os2.s16(0);
  for (int i = 0; i < 10; ++i) os2.u8(i == 3 ? 9 : 0);  // panose: monospaced
  os2.u32(1), os2.u32(0), os2.u32(0), os2.u32(0);       // Basic Latin and more
  os2.tag("MP64"), os2.u16(0x0040);
  // The map is ordered, so its ends are the lowest and the highest character.
  os2.u16(unsigned(cmap.begin()->first)), os2.u16(unsigned(cmap.rbegin()->first));
  os2.s16(kAscent), os2.s16(kAscent - kEm), os2.s16(0), os2.u16(kAscent), os2.u16(kEm - kAscent);
  os2.u32(1), os2.u32(0);
  os2.s16(7 * kPixel), os2.s16(10 * kPixel), os2.u16(0), os2.u16(0x20), os2.u16(1);

  Out cm;  // format 4: one segment a character, then the closing one
  const unsigned segs = unsigned(cmap.size()) + 1;
  // The search fields need the largest power of two that fits: 200 segments give 128 and 7,
  // written as 400, 256, 7 and 144.
  unsigned search = 1, selector = 0;
  while (search * 2 <= segs) search *= 2, ++selector;
  cm.u16(0), cm.u16(1), cm.u16(3), cm.u16(1), cm.u32(12);
  // 16 fixed bytes and four arrays of two bytes a segment.
  cm.u16(4), cm.u16(16 + segs * 8), cm.u16(0);
  cm.u16(segs * 2), cm.u16(search * 2), cm.u16(selector), cm.u16(segs * 2 - search * 2);
  // End codes, then start codes. They are equal because a segment holds one character, and
  // ascending, as a reader's search requires, because the map is.
  for (const auto& [c, glyph] : cmap) cm.u16(unsigned(c));
  cm.u16(0xFFFF), cm.u16(0);
  for (const auto& [c, glyph] : cmap) cm.u16(unsigned(c));
  cm.u16(0xFFFF);
  // Added to the character modulo 65536, this gives the glyph: character 233 at glyph 131 needs
  // -102, written as FF9A.
  for (const auto& [c, glyph] : cmap) cm.u16((glyph - unsigned(c)) & 0xFFFF);
  // Sends 0xFFFF to glyph 0, since the sum wraps to zero.
  cm.u16(1);
  for (unsigned i = 0; i < segs; ++i) cm.u16(0);

  Out name;
  const std::vector<std::pair<int, std::string>> names = {{1, family},
                                                          {2, "Regular"},
                                                          {3, family + " Regular"},
                                                          {4, family + " Regular"},
                                                          {5, "Version 1.0"},
                                                          {6, family + "-Regular"}};
  // The strings start after the 6-byte header and the 12-byte records, at byte 78 for six names.
  name.u16(0), name.u16(unsigned(names.size())), name.u16(unsigned(6 + 12 * names.size()));
  std::string strings;
  for (const auto& [id, text] : names) {
    const std::string s = utf16be(text);
    name.u16(3), name.u16(1), name.u16(0x409), name.u16(unsigned(id));
    // Length in bytes, two a character, and the offset counted from the start of the strings.
    name.u16(unsigned(s.size())), name.u16(unsigned(strings.size()));
    strings += s;
  }
  name.b += strings;

  Out post;
  post.u32(0x00030000), post.u32(0), post.s16(-2 * kPixel), post.s16(kPixel), post.u32(1);
  for (int i = 0; i < 4; ++i) post.u32(0);

  // In ascending tag order, as the directory must be; capitals sort before small letters, which
  // puts OS/2 first.
  const std::vector<std::pair<const char*, std::string*>> tables = {
      {"OS/2", &os2.b},  {"cmap", &cm.b},   {"glyf", &glyf.b}, {"head", &head.b},
      {"hhea", &hhea.b}, {"hmtx", &hmtx.b}, {"loca", &loca.b}, {"maxp", &maxp.b},
      {"name", &name.b}, {"post", &post.b}};
  Out font;
  const auto n = unsigned(tables.size());
  // For 10 tables `range` is 8 and `shift` 3, so the header gets 128, 3 and 32.
  unsigned range = 1, shift = 0;
  while (range * 2 <= n) range *= 2, ++shift;
  font.u32(0x00010000), font.u16(n), font.u16(range * 16), font.u16(shift),
      font.u16(n * 16 - range * 16);
  // The first table follows the 12-byte header and the 16-byte records: byte 172 for ten tables.
  size_t offset = 12 + 16 * n, head_at = 0;
  for (const auto& [tag, data] : tables) {
    font.tag(tag), font.u32(checksum(*data)), font.u32(uint32_t(offset)),
        font.u32(uint32_t(data->size()));
    if (std::string(tag) == "head") head_at = offset;
    // The directory gives the true length, while the next offset is rounded up to 4 to match pad4
    // below: 5 bytes take up 8.
    offset += (data->size() + 3) / 4 * 4;
  }
  for (const auto& [tag, data] : tables) {
    font.b += *data;
    font.pad4();
  }
  // Must come after everything else is in place, because it covers the whole font with the
  // adjustment still zero. The subtraction may wrap, as the sum does.
  const uint32_t adjust = 0xB1B0AFBA - checksum(font.b);
  for (int k = 0; k < 4; ++k) font.b[head_at + 8 + size_t(k)] = char(adjust >> (24 - 8 * k));
  return font.b;
}

}  // namespace issue_out
