// SPDX-License-Identifier: MIT
// Stand-ins for the contents page's drawing, which the contents bar calls when
// the highlight moves to another page: they count their calls.
#include "reader/contents.h"

int g_contents_pages_drawn = 0;
int g_page_buttons_updated = 0;

namespace reader {
void draw_contents_page(Program&) {
  ++g_contents_pages_drawn;
}
void update_page_buttons(Program&) {
  ++g_page_buttons_updated;
}
}  // namespace reader
