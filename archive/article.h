// SPDX-License-Identifier: MIT
// Article loading: one stream into TextBuffer, then its 20-line page index.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/sink.h"

namespace archive {

// Copies the call's bytes to TextBuffer at write_position and keeps a NUL after
// them. Bytes beyond the buffer's last text byte are dropped (the text is cut
// there and `cut` is set), so the NUL always stays inside the buffer.
void write_text_sink(Program& p, const uint8_t* data, std::size_t size);
inline constexpr Sink kTextSink{"write_text_sink", &write_text_sink};

// Fills TextBuffer, PageStartTable and last_article_page from the stream at
// `offset` (an EntryOffsetTable value). When the program's file cannot be
// opened the buffer holds an empty text: one page, last_article_page 0.
void load_article(Program& p, uint32_t offset);

// The page index of the text in TextBuffer: a page starts two bytes after every
// 20th CR. Only after the 20th, 40th, ... CR is the next byte (the LF) passed
// over unread; after any other CR it is scanned like every byte, so a CR CR LF
// line end counts two CRs. A 20th CR right before the NUL starts its page on
// the NUL. At most kPageStarts pages are recorded; further page breaks are
// dropped and `pages_cut` is set.
void build_page_starts(Program& p);

}  // namespace archive
