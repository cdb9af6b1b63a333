// SPDX-License-Identifier: MIT
#include "host/web/reader_view.h"

#include <emscripten.h>

#include "reader/reader_state.h"

namespace {

// Sends the entry and page on screen to the page's script, but only when the pair differs from the
// last one sent. The watched state is not owned and is read at each publish, so it must outlive
// its watching.
EM_JS(void, mp64_js_article_view, (int entry, int page), {
  if (Module.mp64.articleView) Module.mp64.articleView(entry, page);
});

const reader::ReaderState* watched = nullptr;
// No article is -1, -1, which differs from this pair, so even that is reported at first.
int shown_entry = -2, shown_page = -1;

}  // namespace

namespace host::web {

void watch_reader(const reader::ReaderState* state) {
  watched = state;
}

void publish_reader_view() {
  const int entry = watched && watched->in_viewer ? int(watched->highlight_entry) : -1;
  // article_page 2 and 3 both give page 1.
  const int page = entry >= 0 ? watched->article_page / 2 : -1;
  if (entry == shown_entry && page == shown_page) return;
  shown_entry = entry, shown_page = page;
  mp64_js_article_view(entry, page);
}

}  // namespace host::web
