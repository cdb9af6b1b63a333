// SPDX-License-Identifier: MIT
#include "pc/video/picture.h"

#include "pc/video/rom_font.h"
#include "pc/video/vga.h"

namespace pc::video {

namespace {

// A 4-bit colour through the attribute controller's palette to a DAC index.
uint8_t attribute_to_dac(const Vga& vga, uint8_t colour) {
  const uint8_t pal = vga.attr(colour & 0x0F);
  const uint8_t select = vga.attr(0x14);
  // With bit 7 of attribute register 10h set, bits 0-1 of register 14h replace bits 4-5 of the
  // palette entry: entry 14h with select 02h gives 24h.
  uint8_t index = (vga.attr(0x10) & 0x80) ? uint8_t((pal & 0x0F) | ((select & 0x03) << 4))
                                          : uint8_t(pal & 0x3F);
  // Select bits 2-3 become index bits 6-7 in both cases, so select 04h adds 40h.
  return uint8_t(index | ((select & 0x0C) << 4));
}

void render_planar(const Vga& vga, Picture& pic) {
  const auto& vram = vga.vram();
  const int stride = pic.width / 8;
  const uint8_t enable = vga.attr(0x12) & 0x0F;
  for (int y = 0; y < pic.height; ++y)
    for (int xb = 0; xb < stride; ++xb) {
      // The four planes' bytes for the same eight pixels lie side by side, hence the factor 4.
      const size_t base = size_t(y * stride + xb) * 4;
      for (int bit = 0; bit < 8; ++bit) {
        uint8_t colour = 0;
        // Plane p supplies colour bit p, and bit 7 of each byte is the leftmost pixel. Ones in
        // planes 0 and 2 alone give colour 5.
        for (int p = 0; p < 4; ++p)
          colour |= uint8_t(((vram[base + size_t(p)] >> (7 - bit)) & 1) << p);
        // Masking comes before the palette lookup, so a disabled plane counts as a 0 bit of the
        // colour.
        pic.pixels[size_t(y * pic.width + xb * 8 + bit)] = attribute_to_dac(vga, colour & enable);
      }
    }
}

void render_packed(const Vga& vga, Picture& pic) {
  const auto& vram = vga.vram();
  const size_t n = size_t(pic.width) * size_t(pic.height);
  // The modulo keeps the read in bounds when a frame is larger than video memory; it then repeats
  // from the start.
  for (size_t i = 0; i < n; ++i) pic.pixels[i] = vram[i % vram.size()];
}

// 80 x 25 cells of character and attribute; 9-dot cells repeat the eighth
// column of the line-drawing characters C0h-DFh.
void render_text(const Vga& vga, Picture& pic, int cell_width) {
  const auto& vram = vga.vram();
  const bool blink = (vga.attr(0x10) & 0x08) != 0;
  const bool line_graphics = (vga.attr(0x10) & 0x04) != 0;
  for (int row = 0; row < 25; ++row)
    for (int col = 0; col < 80; ++col) {
      const size_t at = size_t(row * 80 + col) * 2;
      const uint8_t ch = vram[at], a = vram[at + 1];
      const uint8_t fg = attribute_to_dac(vga, a & 0x0F);
      // With blink enabled, attribute bit 7 is no longer a background bit: attribute 9Fh gives
      // background 1 instead of 9.
      const uint8_t bg = attribute_to_dac(vga, blink ? (a >> 4) & 7 : a >> 4);
      const uint8_t* glyph = glyph_8x16(ch);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < cell_width; ++x) {
          // Font rows are only eight pixels wide, so -1 marks a ninth dot drawn in the background
          // colour.
          int bit = x < 8 ? x : (line_graphics && ch >= 0xC0 && ch <= 0xDF ? 7 : -1);
          const bool on = bit >= 0 && ((glyph[y] << bit) & 0x80);
          pic.pixels[size_t((row * 16 + y) * pic.width + col * cell_width + x)] = on ? fg : bg;
        }
    }
}

std::vector<uint8_t> expand(const Picture& picture) {
  std::vector<uint8_t> rgb(picture.pixels.size() * 3);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    for (size_t c = 0; c < 3; ++c)
      rgb[i * 3 + c] = picture.palette[size_t(picture.pixels[i]) * 3 + c];
  return rgb;
}

}  // namespace

Picture render_picture(const Vga& vga) {
  Picture pic;
  const VideoMode& mode = vga.mode();
  const int cell_width = (vga.seq(1) & 1) ? 8 : 9;
  pic.indexed = mode.kind != ModeKind::Text;
  pic.width = pic.indexed ? mode.width : 80 * cell_width;
  pic.height = pic.indexed ? mode.height : 400;
  pic.pixels.assign(size_t(pic.width) * size_t(pic.height), 0);
  if (!pic.indexed) pic.rgb.assign(pic.pixels.size() * 3, 0);
  // The buffers are sized before this return, so a blank picture still has its full dimensions
  // and, in text mode, zeroed RGB.
  if (!vga.display_on()) return pic;  // blank: black palette, pixels 0

  for (size_t i = 0; i < 768; ++i) pic.palette[i] = dac_to_8bit(vga.dac()[i]);
  switch (mode.kind) {
    case ModeKind::Text: render_text(vga, pic, cell_width); break;
    case ModeKind::Planar16: render_planar(vga, pic); break;
    case ModeKind::Packed256: render_packed(vga, pic); break;
  }
  const uint8_t mask = vga.pel_mask();
  // The mask must follow rendering and precede expand(), or text mode's RGB would show unmasked
  // colours.
  for (auto& p : pic.pixels) p &= mask;
  if (!pic.indexed) pic.rgb = expand(pic);
  return pic;
}

std::vector<uint8_t> picture_rgb(const Picture& picture) {
  // A text picture whose rgb does not match its pixel count is rebuilt from the indices and
  // palette.
  if (!picture.indexed && picture.rgb.size() == picture.pixels.size() * 3) return picture.rgb;
  return expand(picture);
}

}  // namespace pc::video
