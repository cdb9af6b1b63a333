// SPDX-License-Identifier: MIT
// The contents pages: two columns of 20 lines a page, the header with the page
// numbers, the page buttons, the highlight's first entry and the colour cycle.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace reader {

void build_column_starts(Program& p);
void draw_contents_page(Program& p);
void draw_contents_header(Program& p);
void update_page_buttons(Program& p);
void highlight_first_entry(Program& p);
void cycle_text_colour(Program& p);
// Draws n + 1 as two digits with a leading zero, then "/", then last + 1, at y = 62.
void draw_page_numbers(Program& p, uint8_t n, uint8_t last);
// The kind of contents entry e (0 for lines beyond the table).
uint8_t entry_kind(const Program& p, uint32_t e);

}  // namespace reader
