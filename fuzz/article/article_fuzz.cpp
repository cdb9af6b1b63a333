// SPDX-License-Identifier: MIT
// Any bytes as an article, cut into any calls of the text sink: TextBuffer keeps
// its NUL, the page index stays inside the text, and drawing every page (with
// the portraits it names, read from the fixture issue's MP#64.EXE) stays
// inside the frame.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "archive/article.h"
#include "display/frame_geometry.h"
#include "fuzz/common/program_rig.h"
#include "reader/article_page.h"

namespace {

// A DOS folder holding the fixture issue's MP#64.EXE: load-image bytes, then the archive.
const std::string& dos_dir() {
  static const std::string dir = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mp64-article-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    std::ifstream in(MP64_FIXTURE_ARCHIVE, std::ios::binary);
    const std::string archive((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    std::ofstream out(std::filesystem::path(pattern) / "MP#64.EXE", std::ios::binary);
    out << "MZ" << std::string(2998, '\x90') << archive;
    return pattern;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  fuzz::ProgramRig rig(data[0] % 23, data::linked_issue(), dos_dir());
  Program& p = *rig.p;
  p.reader.highlight_entry = data[1];  // the title comes from this contents line
  p.reader.text_colour = data[2];
  data += 3;
  size -= 3;
  const fuzz::CallSizes calls = fuzz::take_call_sizes(data, size);

  // load_article's steps around the stream.
  p.archive.page_starts.fill(0);
  p.archive.text_sink = {};
  p.archive.text_buffer[0] = 0;
  fuzz::feed_in_calls(p, archive::write_text_sink, calls, data, size);
  p.archive.text_sink.byte_total += 1;
  archive::build_page_starts(p);

  const auto& a = p.archive;
  if (a.text_buffer[a.text_sink.write_position] != 0) __builtin_trap();
  if (p.reader.last_article_page / 2 >= archive::kPageStarts) __builtin_trap();
  for (std::size_t i = 1; i <= p.reader.last_article_page / 2u; ++i)
    if (a.page_starts[i] <= a.page_starts[i - 1] || a.page_starts[i] > a.text_sink.write_position)
      __builtin_trap();

  constexpr uint8_t kFill = 0xC3;
  fuzz::fill_vram_from(*rig.vga, display::kFrameBytes, kFill);
  for (unsigned page = 0; page <= p.reader.last_article_page; page += 2) {
    p.reader.article_page = uint8_t(page);
    reader::draw_article_page(p);
  }
  fuzz::expect_vram_from(*rig.vga, display::kFrameBytes, kFill);
  return 0;
}
