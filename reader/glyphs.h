// SPDX-License-Identifier: MIT
// Text in the program's own 8 x 16 font, and portraits placed in the text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "base/program.h"
#include "data/issue_data.h"

namespace reader {

// The contents' headings and the article's heading marks (ABh) draw in this colour.
inline constexpr uint8_t kHeadingColour = 73;

void draw_glyph(Program& p, uint8_t code, uint8_t colour, uint16_t x, uint16_t y);
// Draws at most 20 lines of text from text[0..size) (stops at 1Ah or NUL).
void draw_text_block(Program& p, const uint8_t* text, size_t size, uint16_t x, uint16_t y);
// The directory entry named by the reference at text[pos] (just after FDh), or
// nullptr (also for a name longer than 8 bytes); the key is the name padded
// with blanks and ".CEL", whatever the text's extension reads. `next`
// receives the position after the reference.
const data::CelEntry* find_cel(const Program& p, const uint8_t* text, size_t size, size_t pos,
                               size_t& next);
void draw_cel(Program& p, const data::CelEntry& entry, uint16_t x, uint16_t y);

}  // namespace reader
