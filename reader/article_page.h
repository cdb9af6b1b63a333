// SPDX-License-Identifier: MIT
// One page of the article in TextBuffer, with its header.
#pragma once
#include "base/program.h"

namespace reader {

void draw_article_page(Program& p);
void draw_article_title(Program& p);
void draw_article_page_number(Program& p);

}  // namespace reader
