// SPDX-License-Identifier: MIT
#include "tools/kit/glyph_font.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "tools/kit/cp437.h"
#include "tools/kit/kit_error.h"
#include "tools/kit/utf8_text.h"

namespace kit {

namespace {

// Reads the whole file in pieces of 8 KB. The loop stops on 0 at the end of the data and on a
// negative count after an error, so n still tells afterwards which it was. The handle is closed
// before that test, so a damaged file doesn't leave it open.
std::vector<uint8_t> read_gz(const std::string& path) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) fail(path + ": cannot be read");
  std::vector<uint8_t> out;
  uint8_t buf[8192];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
  gzclose(f);
  if (n < 0) fail(path + ": damaged gzip data");
  return out;
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 |
         uint32_t(d[at + 3]) << 24;
}

}  // namespace

GlyphSet read_psf(const std::string& path) {
  const std::vector<uint8_t> d = read_gz(path);  // gzread passes plain files through
  GlyphSet set;
  // Copies without a bounds check. Both formats first make sure that the file holds count * 16
  // bytes of glyphs after its header, and g stays below count.
  auto glyph_at = [&](size_t offset) {
    Glyph g{};
    std::copy_n(d.begin() + long(offset), 16, g.begin());
    return g;
  };
  if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
    // Bit 0 of the mode byte chooses 512 glyphs over 256, bit 1 announces the Unicode table. With
    // 256 glyphs the table starts at 4 + 256 * 16 = 4100.
    const size_t count = d[2] & 1 ? 512 : 256, height = d[3];
    if (height != 16) fail(path + ": a PSF font of " + std::to_string(height) + " rows; 16 wanted");
    if (!(d[2] & 2)) fail(path + ": the PSF font has no Unicode table");
    size_t pos = 4 + count * 16;
    if (d.size() < pos) fail(path + ": PSF font cut short");
    for (size_t g = 0; g < count && pos + 1 < d.size(); ++g) {
      bool sequence = false;
      // A glyph's list is made of little-endian 16-bit units and ends at FFFFh. From FFFEh on it
      // holds sequences of several characters, which no single character can stand for, so they
      // are read past. When two glyphs claim a character, emplace keeps the first.
      while (pos + 1 < d.size()) {
        const uint32_t u = d[pos] | d[pos + 1] << 8;
        pos += 2;
        if (u == 0xFFFF) break;
        if (u == 0xFFFE)
          sequence = true;
        else if (!sequence)
          set.emplace(char32_t(u), glyph_at(4 + g * 16));
      }
    }
    return set;
  }
  if (d.size() >= 32 && le32(d, 0) == 0x864AB572) {
    const uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16),
                   size = le32(d, 20), height = le32(d, 24), width = le32(d, 28);
    if (height != 16 || width != 8 || size != 16) fail(path + ": PSF font is not 8 x 16");
    if (!(flags & 1)) fail(path + ": the PSF font has no Unicode table");
    // The glyphs start where the header says it ends, not at a fixed 32.
    size_t pos = size_t(header) + size_t(count) * 16;
    if (d.size() < pos) fail(path + ": PSF font cut short");
    for (size_t g = 0; g < count && pos < d.size(); ++g) {
      bool sequence = false;
      while (pos < d.size()) {
        const uint8_t b = d[pos];
        // The bytes FEh and FFh never occur in UTF-8, so they can mark sequences and the end of a
        // list.
        if (b == 0xFF) {
          ++pos;
          break;
        }
        if (b == 0xFE) {
          sequence = true;
          ++pos;
          continue;
        }
        // The lead byte gives the number of bytes that follow and the mask for its own bits. E2h
        // 96h BAh has two extra: 2, then 2 << 6 | 16h = 96h, then 96h << 6 | 3Ah = 25BAh.
        int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t u = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra && pos + size_t(k) < d.size(); ++k)
          u = u << 6 | (d[pos + size_t(k)] & 0x3F);
        pos += size_t(extra) + 1;
        if (!sequence) set.emplace(u, glyph_at(header + g * 16));
      }
    }
    return set;
  }
  fail(path + ": not a PSF font");
}

GlyphSet read_unifont_hex(const std::string& path) {
  std::ifstream in(path);
  if (!in) fail(path + ": cannot be read (Debian package unifont)");
  GlyphSet set;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    const auto colon = line.find(':');
    // 32 digits are 16 rows of 8 pixels. Glyphs 16 pixels wide have 64 digits and are passed over.
    if (colon == std::string::npos || line.size() - colon - 1 != 32) continue;
    const std::string at = path + ":" + std::to_string(number);
    const char32_t c =
        char32_t(parse_number(line.substr(0, colon), 16, 0x10FFFF, at, "code point"));
    Glyph g{};
    for (size_t i = 0; i < 16; ++i)
      g[i] = uint8_t(parse_number(line.substr(colon + 1 + i * 2, 2), 16, 0xFF, at,
                                  "glyph row " + std::to_string(i + 1)));
    set.emplace(c, g);
  }
  return set;
}

GlyphSet read_font_file(const std::string& path) {
  const bool hex = path.size() > 4 && path.compare(path.size() - 4, 4, ".hex") == 0;
  return hex ? read_unifont_hex(path) : read_psf(path);
}

std::vector<std::string> default_font_files() {
  return {"/usr/share/consolefonts/Uni2-VGA16.psf.gz",
          "/usr/share/consolefonts/FullGreek-VGA16.psf.gz"};
}

std::array<uint8_t, 4096> assemble_font(const std::vector<GlyphSet>& sources, FontReport* report) {
  std::array<uint8_t, 4096> font{};
  FontReport r;
  r.taken.assign(sources.size(), 0);
  r.chars.assign(sources.size(), {});
  // Searches the sources in order and leaves the index of the first hit in from. After a miss from
  // equals sources.size(), so it may index the report only once a glyph is found.
  auto find = [&](char32_t c, size_t& from) -> const Glyph* {
    for (from = 0; from < sources.size(); ++from)
      if (auto it = sources[from].find(c); it != sources[from].end()) return &it->second;
    return nullptr;
  };
  for (int b = 0; b < 256; ++b) {
    if (b == 0x00 || b == 0x20 || b == 0xFF) continue;
    const char32_t c = font_char(uint8_t(b));
    size_t from = 0;
    const Glyph* g = find(c, from);
    // Tried only after every source lacks the exact character, so an exact glyph in the last font
    // wins over a look-alike in the first.
    if (!g && c == 0x25BA) g = find(0x25B6, from);
    if (!g && c == 0x25C4) g = find(0x25C0, from);
    if (!g) {
      char code[16];
      std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
      fail(std::string("the fonts have no glyph for ") + code + " (code page byte " +
           std::to_string(b) + ")");
    }
    ++r.taken[from];
    if (from > 0) r.chars[from] += to_utf8(std::u32string(1, c));
    std::copy(g->begin(), g->end(), font.begin() + b * 16);
  }
  if (report) *report = r;
  return font;
}

}  // namespace kit
