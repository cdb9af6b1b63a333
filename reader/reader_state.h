// SPDX-License-Identifier: MIT
// ReaderState: the reader's variables, shared by the contents page, the input
// layer, the article viewer and the side screens.
#pragma once
#include <array>
#include <cstdint>

namespace reader {

struct ReaderState {
  uint8_t contents_page = 0;         // 4 x the index of the shown contents page
  uint8_t last_contents_page = 0;    // 4 x the index of the last reachable page
  uint16_t highlight_entry = 0;      // entry number of the highlighted line
  uint16_t highlight_column_x = 10;  // 10 left column, 320 right column
  uint8_t article_page = 0;          // 2 x the index of the shown article page
  uint8_t last_article_page = 0;     // 2 x the index of the last page; set by load_article
  uint8_t text_colour = 4;           // palette index of normal text
  uint8_t colour_index = 1;          // position 1 to 4 in the colour cycle
  uint8_t in_viewer = 0;

  // Mouse (input layer)
  uint8_t mouse_present = 0;
  uint16_t last_mouse_x = 0;
  uint16_t last_mouse_y = 0;
  std::array<uint16_t, 3> saved_sensitivity{};

  std::array<uint16_t, 100> column_starts{};  // ColumnStartTable
};

}  // namespace reader
