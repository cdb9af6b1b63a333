// SPDX-License-Identifier: MIT
// Opaque images and the seven buttons of the interface's bottom bar, each in a
// raised and a pressed look. The images are CEL files: an 800-byte header and
// palette, then width x height pixels.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

struct Program;

namespace display {

inline constexpr uint16_t kCelPixelsOffset = 800;
inline constexpr uint16_t kButtonTop = 430;
inline constexpr uint8_t kButtonImageCount = 14;

enum ButtonId : uint8_t {
  kColorButton,
  kPrevButton,
  kNextButton,
  kBackButton,
  kMusicButton,
  kSaveButton,
  kDosButton,
};
enum class Look : uint8_t { kRaised, kPressed };

struct ButtonPlace {
  uint16_t x;
  uint16_t width;
  uint8_t raised_image;  // 1-based place in ButtonImages
  uint8_t pressed_image;
};

inline constexpr std::array<ButtonPlace, 7> kButtons = {{
    {51, 68, 1, 4},     // ColorButton
    {126, 38, 2, 3},    // PrevButton
    {211, 35, 5, 6},    // NextButton
    {278, 34, 7, 8},    // BackButton
    {343, 30, 9, 10},   // MusicButton
    {395, 61, 11, 12},  // SaveButton
    {471, 49, 13, 14},  // DosButton
}};

// Copies a CEL image's pixels, every byte, with its top-left corner at (x, y).
// Only the part inside the frame and inside the given bytes is drawn.
void blit_image(Program& p, uint16_t x, uint16_t y, const uint8_t* image, size_t size);

// The image numbered `number` (1 to 14) of the ButtonImages; a null
// pointer when the table does not hold it.
const uint8_t* button_image(const Program& p, uint8_t number, size_t& size);

// Draws a button in a look and returns when no mouse button is held.
void draw_button(Program& p, ButtonId button, Look look);

// Draws a page button's state look (pressed serves as disabled) without
// waiting: a button held in a page zone turns a page on every pass, and the
// working area, cleared before the page buttons are updated, is drawn again
// at once instead of staying blank while the button is held.
void draw_page_button_look(Program& p, ButtonId button, Look look);

}  // namespace display
