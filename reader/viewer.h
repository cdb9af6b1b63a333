// SPDX-License-Identifier: MIT
// The article viewer and the picture view.
#pragma once
#include <cstdint>

#include "base/program.h"

namespace reader {

void article_viewer(Program& p, uint16_t entry);
void view_picture(Program& p, uint16_t entry);
void update_article_page_buttons(Program& p);

}  // namespace reader
