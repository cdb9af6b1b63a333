// SPDX-License-Identifier: MIT
// The reader's built-in tables from the issue's named tables:
//   glyph_font         4,096 bytes: GlyphFont, 256 glyphs of 16 rows
//   music_menu_text    MusicMenuText: 15 lines ending CR LF, then NUL
//   boss_screen_image  4,000 bytes: BossScreenImage, 80 x 25 (character, attribute)
#pragma once
#include "data/issue_data.h"

namespace reader {

void load_reader_tables(data::IssueData& issue);

}  // namespace reader
