// SPDX-License-Identifier: MIT
// The interface, drawn by one generator so that its pieces agree: the 640 x
// 480 interface picture with its palette, MainPalette, the 14 button images
// cut from the picture, and the four pointer images.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/kit/image.h"

namespace kit {

// Palette roles fixed by the reader.
namespace colour {
inline constexpr uint8_t kBlack = 0x00;
inline constexpr uint8_t kText[4] = {4, 104, 138, 75};  // the colour cycle
inline constexpr uint8_t kShadow = 7;
inline constexpr uint8_t kHeading = 73;
inline constexpr uint8_t kEmphasis = 83;
inline constexpr uint8_t kBarBand = 0x4A;
inline constexpr uint8_t kBarShadow = 0x4C;
inline constexpr uint8_t kWorkArea = 46;  // MainPalette lifts it from 4, 4, 4 to 6, 6, 6
inline constexpr uint8_t kPointerOutline = 0xC5, kPointerFill = 0xFE;
inline constexpr uint8_t kSaveBody = 0x06, kSaveLabel = 0xE1, kSaveLetters = 0x12;
inline constexpr uint8_t kSymbol = 0x28, kSymbolEdge = 0x27;  // button symbols, raised
inline constexpr uint8_t kSymbolPressed = 0x20, kColorPressed = 0xA0;
}  // namespace colour

struct ButtonPlace {
  int x, width;
};
// ColorButton, PrevButton, NextButton, BackButton, MusicButton, SaveButton,
// DosButton, all at y = 430, 36 rows high.
inline constexpr std::array<ButtonPlace, 7> kButtons = {
    ButtonPlace{51, 68}, {126, 38}, {211, 35}, {278, 34}, {343, 30}, {395, 61}, {471, 49}};
inline constexpr int kButtonTop = 430, kButtonHeight = 36;

struct Interface {
  IndexedImage picture;                              // 640 x 480 with its own palette
  std::array<uint8_t, 768> main_palette;             // 6-bit values
  std::vector<uint8_t> button_images;                // 14 CEL images in the reader's order
  std::array<std::array<uint8_t, 256>, 4> pointers;  // Arrow, Next, Prev, Save
};

// The fixed entries of the interface palette, and which ones are free for
// the portraits' colours.
Palette interface_fixed_palette(std::array<bool, 256>& fixed);

// The header band's and button bar's texts in font bytes: the name large
// (3x), the number after it (2x), the tagline and the signature plain.
struct Masthead {
  std::string name = "MURMUR POST", number = "#64", tagline = "lemezes magazin";
  std::string signature = "mp64kit";
};
// Room for each, in characters, so that they neither overlap nor leave the band.
inline constexpr size_t kMastheadNameRoom = 11, kMastheadNumberRoom = 4;
inline constexpr size_t kMastheadTaglineRoom = 25, kMastheadSignatureRoom = 9;

// Draws the interface. `portrait_colours` fills the free palette entries
// (make_palette over all portraits); `font` writes the masthead and the labels.
Interface make_interface(const Palette& portrait_colours, const std::array<uint8_t, 4096>& font,
                         const Masthead& masthead = {});

// The 768 bytes of MainPalette for an interface palette.
std::array<uint8_t, 768> main_palette_of(const Palette& picture_palette);

// The pointer images as the reader draws them, row by row, 0 transparent.
std::array<std::array<uint8_t, 256>, 4> make_pointer_images();

}  // namespace kit
