// SPDX-License-Identifier: MIT
#include "display/pointer_images.h"

namespace display {

namespace {

// . transparent, o C5h, # FEh, g 06h, k E1h, w 12h.
uint8_t colour_of(char c) {
  // A letter without a case of its own, the dot included, gives 0, which draw_transparent skips.
  switch (c) {
    case 'o': return 0xC5;
    case '#': return 0xFE;
    case 'g': return 0x06;
    case 'k': return 0xE1;
    case 'w': return 0x12;
    default: return 0x00;
  }
}

// The arrow over the logo band: the letters MP, one-pixel strokes outlined.
constexpr PointerPicture kArrow = {
    "oo..............", "o#oo............", "o###oo..........", "o#####oo........",
    "o#######oo......", "o#########oo....", "oooo##oooooooo..", "....o##o........",
    ".....o##o.......", "oooooooooooooooo", "################", "..o#ooo#o###o...",
    "..o##o##o#o#o...", "..o#o#o#o###o...", "..o#ooo#o#ooo...", "..o#o.o#o#o.....",
};

// The word NEXT in the single colour C5h, without an outline. It fills rows 2 to 12; the gaps and
// blank rows let the frame show through.
constexpr PointerPicture kNext = {
    "................", "................", "o..o.ooo.o.o.ooo", "o..o.o...o.o..o.",
    "o..o.o...o.o..o.", "oo.o.o...o.o..o.", "oo.o.o...o.o..o.", "oo.o.oo...o...o.",
    "o.oo.o...o.o..o.", "o.oo.o...o.o..o.", "o.oo.o...o.o..o.", "o..o.o...o.o..o.",
    "o..o.ooo.o.o..o.", "................", "................", "................",
};

// The word PREV, on the same rows 2 to 12 as kNext.
constexpr PointerPicture kPrev = {
    "................", "................", "oo..oo..ooo.o.o.", "o.o.o.o.o...o.o.",
    "o.o.o.o.o...o.o.", "o.o.o.o.o...o.o.", "o.o.o.o.o...o.o.", "oo..oo..oo..o.o.",
    "o...o.o.o...o.o.", "o...o.o.o...o.o.", "o...o.o.o...o.o.", "o...o.o.o....o..",
    "o...o.o.ooo..o..", "................", "................", "................",
};

// A floppy disk with the label MP.
constexpr PointerPicture kSave = {
    "gggggggggggggggg", "gkkkkkkkkkgggggg", "gkwwwkwwkkgggggg", "gkwkwkwkkkgggggg",
    "gkkkkkkkkkgggg..", "gggggggggggggggg", "ggggggg..ggggggg", "gggggg....gggggg",
    "gggggg....gggggg", "ggggggg..ggggggg", "gggggggggggggggg", "ggggggg..ggggggg",
    "ggggggg..ggggggg", "ggggggg..ggggggg", "ggggggg..ggggggg", "gggggggggggggggg",
};

}  // namespace

// The order must follow the PointerKind values. default_pointer_images repeats the list, and
// move_pointer picks an image by its kind as the index, so a change of order has to be made in
// both lists and in the enum.
const std::array<PointerPicture, 4> kPointerPictures = {kArrow, kNext, kPrev, kSave};

PointerImage pointer_image(const PointerPicture& rows) {
  PointerImage image{};
  // Column 3 of row 9 lands at index 9 * 16 + 3 = 147. A row shorter than 16 letters ends at its
  // terminator, and its remaining pixels keep the 0 they were initialised with.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16 && rows[y][x] != '\0'; ++x) image[y * 16 + x] = colour_of(rows[y][x]);
  return image;
}

// Built on the first call and kept for the program's life, so the reference stays valid;
// load_display_tables assigns from it before an issue's own table is laid over.
const std::array<PointerImage, 4>& default_pointer_images() {
  static const std::array<PointerImage, 4> images = {pointer_image(kArrow), pointer_image(kNext),
                                                     pointer_image(kPrev), pointer_image(kSave)};
  return images;
}

}  // namespace display
