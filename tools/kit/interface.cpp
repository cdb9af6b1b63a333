// SPDX-License-Identifier: MIT
#include "tools/kit/interface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "display/pointer_images.h"
#include "tools/kit/cel.h"
#include "tools/kit/draw.h"

namespace kit {

namespace {

// Ramps of the drawing: the header band's sky, and the metal of the frame and
// the button bar.
constexpr int kSkyFirst = 8, kSkyCount = 10;       // 08h-11h
constexpr int kSky2First = 19, kSky2Count = 13;    // 13h-1Fh
constexpr int kMetalFirst = 47, kMetalCount = 12;  // 2Fh-3Ah
constexpr uint8_t kFace = 0x23, kLight = 0x21, kLight2 = 0x22, kDark = 0x25, kDarker = 0x2B;
constexpr uint8_t kHeaderPanel = 0x2D;
constexpr uint8_t kLogo = 0xFF, kLogoShadow = 0x2C;

Rgb mix(Rgb a, Rgb b, double t) {
  auto m = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

// Symbol masks of the buttons: 1 where the symbol is, drawn centred.
struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> bits;
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < w && y < h && bits[size_t(y * w + x)];
  }
};

Mask text_mask(const Font& font, const std::string& text) {
  // The font's letters, bold (each set pixel also one to the right).
  Mask m{int(text.size()) * 8 + 1, 16, {}};
  m.bits.assign(size_t(m.w * m.h), 0);
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 16; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (font[size_t(uint8_t(text[i])) * 16 + size_t(row)] & (0x80 >> bit)) {
          const int x = int(i) * 8 + bit;
          m.bits[size_t(row * m.w + x)] = m.bits[size_t(row * m.w + x + 1)] = 1;
        }
  return m;
}

Mask arrow_mask(int direction) {  // 0 left, 1 right, 2 up
  Mask m{20, 18, {}};
  m.bits.assign(size_t(m.w * m.h), 0);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      int u = x, v = y;  // u along the arrow, v across
      if (direction == 2) u = y, v = x - 1;
      if (direction == 1) u = m.w - 1 - x;
      const int half = (direction == 2 ? m.w - 2 : m.h) / 2;
      const int across = std::abs(v - half);
      const bool head = u < 9 && across <= u;
      const bool shaft = u >= 9 && u < (direction == 2 ? m.h : m.w) && across <= 2;
      if (head || shaft) m.bits[size_t(y * m.w + x)] = 1;
    }
  return m;
}

Mask note_mask() {
  Mask m{14, 22, {}};
  m.bits.assign(size_t(m.w * m.h), 0);
  auto set = [&](int x, int y) {
    if (x >= 0 && y >= 0 && x < m.w && y < m.h) m.bits[size_t(y * m.w + x)] = 1;
  };
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      const double dx = (x - 4.0) / 4.2, dy = (y - 17.5) / 3.2;
      if (dx * dx + dy * dy <= 1.0) set(x, y);
    }
  for (int y = 1; y < 18; ++y) set(7, y), set(8, y);
  for (int k = 0; k < 7; ++k) set(9 + k / 2, 2 + k), set(9 + k / 2, 3 + k);
  return m;
}

void draw_button(IndexedImage& pic, const ButtonPlace& b, const Mask& symbol, uint8_t colour,
                 uint8_t edge) {
  const int x0 = b.x, y0 = kButtonTop, w = b.width, h = kButtonHeight;
  fill_rect(pic, x0, y0, w, h, kFace);
  fill_rect(pic, x0, y0, w, 1, kLight);
  fill_rect(pic, x0, y0, 1, h, kLight);
  fill_rect(pic, x0 + 1, y0 + 1, w - 2, 1, kLight2);
  fill_rect(pic, x0 + 1, y0 + 1, 1, h - 2, kLight2);
  fill_rect(pic, x0, y0 + h - 1, w, 1, kDarker);
  fill_rect(pic, x0 + w - 1, y0, 1, h, kDarker);
  fill_rect(pic, x0 + 1, y0 + h - 2, w - 2, 1, kDark);
  fill_rect(pic, x0 + w - 2, y0 + 1, 1, h - 2, kDark);
  const int sx = x0 + (w - symbol.w) / 2, sy = y0 + (h - symbol.h) / 2;
  for (int y = 0; y < symbol.h; ++y)
    for (int x = 0; x < symbol.w; ++x) {
      if (symbol.at(x, y))
        pic.at(sx + x, sy + y) = colour;
      else if (symbol.at(x - 1, y - 1) && !symbol.at(x, y))
        pic.at(sx + x, sy + y) = edge;
    }
}

IndexedImage cut(const IndexedImage& pic, const ButtonPlace& b) {
  IndexedImage out(b.width, kButtonHeight);
  out.palette = pic.palette;
  for (int y = 0; y < kButtonHeight; ++y)
    for (int x = 0; x < b.width; ++x) out.at(x, y) = pic.at(b.x + x, kButtonTop + y);
  return out;
}

// The pressed look: the symbol's dark greys become the lighter grey, or red
// for the letters of COLOR.
IndexedImage pressed(IndexedImage img, bool colour_button) {
  for (uint8_t& p : img.pixels)
    if (p == colour::kSymbol || p == colour::kSymbolEdge)
      p = colour_button ? colour::kColorPressed : colour::kSymbolPressed;
  return img;
}

}  // namespace

Palette interface_fixed_palette(std::array<bool, 256>& fixed) {
  Palette p{};
  fixed.fill(false);
  auto put = [&](int i, Rgb c) {
    p[size_t(i)] = c;
    fixed[size_t(i)] = true;
  };
  put(colour::kBlack, {0, 0, 0});
  put(colour::kText[0], {212, 212, 220});  // light grey
  put(colour::kText[1], {128, 220, 236});  // light cyan
  put(colour::kText[2], {160, 232, 144});  // light green
  put(colour::kText[3], {244, 196, 128});  // peach
  put(colour::kShadow, {4, 4, 8});
  put(colour::kHeading, {252, 228, 92});
  put(colour::kEmphasis, {252, 136, 112});
  put(colour::kBarBand, {176, 144, 28});
  put(colour::kBarShadow, {124, 100, 16});
  put(colour::kWorkArea, {16, 16, 16});
  put(colour::kPointerOutline, {16, 16, 32});
  put(colour::kPointerFill, {248, 248, 248});
  put(colour::kSaveBody, {64, 96, 168});
  put(colour::kSaveLabel, {236, 236, 216});
  put(colour::kSaveLetters, {176, 24, 24});
  put(colour::kSymbolPressed, {150, 150, 156});
  put(colour::kColorPressed, {208, 40, 40});
  put(kLogo, {255, 255, 255});
  const int greys[13] = {232, 208, 186, 166, 140, 112, 90, 72, 58, 44, 32, 24, 12};  // 21h-2Dh
  for (int i = 0; i < 13; ++i)
    put(0x21 + i,
        {uint8_t(greys[i]), uint8_t(greys[i]), uint8_t(greys[i] + 4 > 255 ? 255 : greys[i] + 4)});
  for (int i = 0; i < kSkyCount; ++i)
    put(kSkyFirst + i, mix({10, 14, 60}, {40, 70, 150}, i / double(kSkyCount - 1)));
  for (int i = 0; i < kSky2Count; ++i)
    put(kSky2First + i, mix({44, 76, 156}, {180, 90, 140}, i / double(kSky2Count - 1)));
  for (int i = 0; i < kMetalCount; ++i)
    put(kMetalFirst + i, mix({20, 24, 36}, {96, 104, 128}, i / double(kMetalCount - 1)));
  return p;
}

std::array<uint8_t, 768> main_palette_of(const Palette& picture_palette) {
  std::array<uint8_t, 768> out{};
  for (size_t i = 0; i < 256; ++i) {
    out[i * 3] = picture_palette[i].r >> 2;
    out[i * 3 + 1] = picture_palette[i].g >> 2;
    out[i * 3 + 2] = picture_palette[i].b >> 2;
  }
  // The working area's colour reads a little lighter than the picture's own.
  out[size_t(colour::kWorkArea) * 3] = out[size_t(colour::kWorkArea) * 3 + 1] =
      out[size_t(colour::kWorkArea) * 3 + 2] = 6;
  return out;
}

std::array<std::array<uint8_t, 256>, 4> make_pointer_images() {
  // The reader's own images, with the kit's letters in the arrow's logo band
  // (M and P in one-pixel strokes, outlined where a stroke touches, columns 2
  // to 12) and on the disk's label.
  // The letters of the pictures stand for the kit's palette entries.
  static_assert(colour::kPointerOutline == 0xC5 && colour::kPointerFill == 0xFE);
  static_assert(colour::kSaveBody == 0x06 && colour::kSaveLabel == 0xE1 &&
                colour::kSaveLetters == 0x12);
  std::array<display::PointerPicture, 4> pictures = display::kPointerPictures;
  display::PointerPicture& arrow = pictures[display::kArrowPointer];
  arrow[11] = "..o#ooo#o##oo...";
  arrow[12] = "..o##o##o#o#o...";
  arrow[13] = "..o#o#o#o##oo...";
  arrow[14] = "..o#ooo#o#oo....";
  arrow[15] = "..o#o.o#o#o.....";
  display::PointerPicture& save = pictures[display::kSavePointer];
  save[2] = "gkwkwkwwkkgggggg";
  save[3] = "gkwwwkwkkkgggggg";
  std::array<std::array<uint8_t, 256>, 4> images{};
  for (size_t i = 0; i < images.size(); ++i) images[i] = display::pointer_image(pictures[i]);
  return images;
}

Interface make_interface(const Palette& portrait_colours, const Font& font,
                         const Masthead& masthead) {
  std::array<bool, 256> fixed{};
  Palette palette = interface_fixed_palette(fixed);
  size_t next = 0;
  for (size_t i = 1; i < 256; ++i)
    if (!fixed[i]) palette[i] = portrait_colours[next++];

  Interface ui;
  IndexedImage& pic = ui.picture;
  pic = IndexedImage(640, 480);
  pic.palette = palette;

  // Header band: a sky of two ramps with a few stars, the logo over it.
  for (int y = 0; y < 56; ++y) {
    const double t = y / 55.0;
    for (int x = 0; x < 640; ++x) {
      const double s = t * 0.7 + (x / 639.0) * 0.3;
      // Ordered dither between ramp steps keeps the sky free of bands.
      const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
      const double level = s * (kSkyCount + kSky2Count - 1) + (bayer[y % 4][x % 4] / 16.0 - 0.5);
      const int k = std::clamp(int(std::lround(level)), 0, kSkyCount + kSky2Count - 1);
      pic.at(x, y) = uint8_t(k < kSkyCount ? kSkyFirst + k : kSky2First + k - kSkyCount);
    }
  }
  uint32_t seed = 0x64;
  for (int i = 0; i < 70; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int x = int(seed >> 8) % 640, y = int(seed >> 20) % 40;
    pic.at(x, y) = uint8_t(0x21 + (i % 3));
  }
  // The number follows the name (the demo's 11 letters put it at x = 298).
  const std::string& logo = masthead.name;
  const int number_x = 20 + int(logo.size()) * 24 + 14;
  draw_text(pic, font, logo, 22, 5, kLogoShadow, 3, 3);
  draw_text(pic, font, logo, 20, 3, kLogo, 3, 3);
  draw_text(pic, font, masthead.number, number_x + 2, 15, kLogoShadow, 2, 2);
  draw_text(pic, font, masthead.number, number_x, 13, colour::kHeading, 2, 2);
  draw_text(pic, font, masthead.tagline, 430, 34, 0x22);

  // The header line (titles and page numbers are drawn over it) and the
  // dark working area with a metal frame.
  fill_rect(pic, 0, 52, 640, 4, uint8_t(kMetalFirst + 8));
  fill_rect(pic, 0, 56, 640, 28, kHeaderPanel);
  fill_rect(pic, 0, 84, 640, 3, uint8_t(kMetalFirst + 9));
  fill_rect(pic, 0, 87, 640, 329, colour::kWorkArea);
  fill_rect(pic, 0, 87, 2, 329, uint8_t(kMetalFirst + 6));
  fill_rect(pic, 638, 87, 2, 329, uint8_t(kMetalFirst + 6));

  // Button bar: brushed metal, a groove at the top, then the seven buttons.
  for (int y = 416; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const int k =
          std::clamp(int(std::lround((479 - y) / 63.0 * 6 + ((x * 7 + y * 13) % 5) / 4.0)), 0, 7);
      pic.at(x, y) = uint8_t(kMetalFirst + 1 + k);
    }
  fill_rect(pic, 0, 416, 640, 2, uint8_t(kMetalFirst + 11));
  fill_rect(pic, 0, 418, 640, 1, uint8_t(kMetalFirst));
  const Mask symbols[7] = {
      text_mask(font, "COLOR"), arrow_mask(0),         arrow_mask(1), arrow_mask(2), note_mask(),
      text_mask(font, "SAVE"),  text_mask(font, "DOS")};
  for (size_t i = 0; i < kButtons.size(); ++i)
    draw_button(pic, kButtons[i], symbols[i], colour::kSymbol, colour::kSymbolEdge);
  draw_text(pic, font, masthead.signature, 560, 440, uint8_t(kMetalFirst + 11));

  // The 14 images: raised as the picture shows them, then pressed.
  const int order[14][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0}, {2, 1}, {3, 0},
                            {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}, {6, 1}};
  for (const auto& o : order) {
    const ButtonPlace& b = kButtons[size_t(o[0])];
    IndexedImage img = cut(pic, b);
    if (o[1]) img = pressed(img, o[0] == 0);
    const std::vector<uint8_t> cel = encode_cel(img, b.x, kButtonTop);
    ui.button_images.insert(ui.button_images.end(), cel.begin(), cel.end());
  }
  ui.main_palette = main_palette_of(palette);
  ui.pointers = make_pointer_images();
  return ui;
}

}  // namespace kit
