// SPDX-License-Identifier: MIT
// Tells the page which article page the reader shows, so that the page's
// text view (text_view.js) can put the same lines beside the canvas.
#pragma once

namespace reader {
struct ReaderState;
}

namespace host::web {

// The running program's reader variables; nullptr when none runs.
void watch_reader(const reader::ReaderState* state);
// Hands the page the entry and page index on screen (entry -1: no article)
// when they changed since the last call.
void publish_reader_view();

}  // namespace host::web
