// SPDX-License-Identifier: MIT
// A contents page change and an article page change, each as the reader does
// it: the working area restored from the screen store, then the page drawn
// glyph by glyph into the banked window (and, on the contents, the bar).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "archive/article.h"
#include "base/program.h"
#include "base/xms.h"
#include "display/screen_store.h"
#include "display/video_mode.h"
#include "frame/frame.h"
#include "pc/standard_pc.h"
#include "reader/article_page.h"
#include "reader/contents.h"
#include "reader/input.h"

namespace {

namespace fs = std::filesystem;

struct Stand {
  Stand() {
    dir = fs::temp_directory_path() / "mp64_reader_bench";
    fs::create_directories(dir);
    fs::copy_file(fs::path(MP64_READER_FIXTURE_BIN_DIR) / "MP#64.EXE", dir / "MP#64.EXE",
                  fs::copy_options::overwrite_existing);
    pc::MachineConfig config;
    config.dos_dir = dir.string();
    m = pc::make_standard_pc(config);
    p = std::make_unique<Program>(*m, data::linked_issue());
    p->display.adapter_code = display::kAdapterVesa;
    p->display.mode_words = display::kModeTable[display::kAdapterVesa];
    display::query_vesa_window_factor(*p);
    display::set_video_mode(*p, 2);
    frame::xms_init(*p);
    frame::store_interface_screen(*p);
    reader::mouse_setup(*p);
    display::restore_screen(*p);
    reader::build_column_starts(*p);
  }
  ~Stand() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::unique_ptr<pc::Machine> m;
  std::unique_ptr<Program> p;
};

Stand& stand() {
  static Stand s;
  return s;
}

void BM_ContentsPageChange(benchmark::State& state) {
  Program& p = *stand().p;
  uint8_t page = 0;
  for (auto _ : state) {
    page = page == 0 ? 4 : 0;
    p.reader.contents_page = page;
    display::restore_upper_screen(p);
    reader::draw_contents_page(p);
    reader::highlight_first_entry(p);
  }
}
BENCHMARK(BM_ContentsPageChange)->Unit(benchmark::kMicrosecond);

void BM_ArticlePageChange(benchmark::State& state) {
  Program& p = *stand().p;
  p.reader.highlight_entry =
      24;  // the fixture's seven-page article, full pages of 76 glyphs a line
  archive::load_article(p, p.issue.entry_offsets[24]);
  uint8_t page = 0;
  for (auto _ : state) {
    page = page == 0 ? 2 : 0;
    p.reader.article_page = page;
    display::restore_upper_screen(p);
    reader::draw_article_page(p);
  }
}
BENCHMARK(BM_ArticlePageChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
