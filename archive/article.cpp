// SPDX-License-Identifier: MIT
#include "archive/article.h"

#include <algorithm>
#include <cstring>

#include "archive/stream.h"
#include "base/program.h"

namespace archive {

void write_text_sink(Program& p, const uint8_t* data, std::size_t size) {
  TextSinkState& s = p.archive.text_sink;
  s.byte_total += uint32_t(size);
  const std::size_t room = kMaxArticleBytes - s.write_position;
  const std::size_t n = std::min(size, room);
  if (n < size) s.cut = true;
  std::memcpy(p.archive.text_buffer.data() + s.write_position, data, n);
  s.write_position = uint16_t(s.write_position + n);
  p.archive.text_buffer[s.write_position] = 0;
}

void build_page_starts(Program& p) {
  const auto& text = p.archive.text_buffer;
  uint32_t pages = 0;  // page breaks recorded
  uint32_t lines = 0;
  p.archive.pages_cut = false;
  for (uint32_t i = 0; i < kTextBufferSize && text[i] != 0; ++i) {
    if (text[i] != 0x0D || ++lines < kLinesPerPage) continue;
    lines = 0;
    // Only the 20th, 40th, ... CR passes over the byte after it (the LF), and
    // not when that byte is the NUL: the scan must not step over the end.
    const bool lf_follows = i + 1 < kTextBufferSize && text[i + 1] != 0;
    const uint32_t next = lf_follows ? i + 2 : i + 1;
    if (pages + 1 < kPageStarts) {
      p.archive.page_starts[++pages] = uint16_t(std::min(next, kMaxArticleBytes));
    } else {
      p.archive.pages_cut = true;
    }
    if (lf_follows) ++i;
  }
  p.reader.last_article_page = uint8_t(2 * pages);
}

void load_article(Program& p, uint32_t offset) {
  p.archive.page_starts.fill(0);
  p.archive.text_sink = {};
  p.archive.text_buffer[0] = 0;  // what an empty stream leaves
  read_stream(p, offset, kTextSink);
  p.archive.text_sink.byte_total += 1;
  build_page_starts(p);
}

}  // namespace archive
