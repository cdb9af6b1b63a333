// SPDX-License-Identifier: MIT
// The display engine's hot paths on the stand-in PC: a full-screen picture
// decoded from the archive into the banked window, a whole restore from the
// screen store, and one pointer cycle. The restore is also set against a plain
// copy of the frame's 307,200 bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "archive/load_picture.h"
#include "base/program.h"
#include "base/xms.h"
#include "dcl/implode.h"
#include "display/frame_geometry.h"
#include "display/palette.h"
#include "display/pointer.h"
#include "display/pointer_images.h"
#include "display/screen_store.h"
#include "display/video_mode.h"
#include "frame/frame.h"
#include "pc/standard_pc.h"

namespace {

// A picture with a mix of runs and literals, as drawn art compresses.
std::vector<uint8_t> picture_pcx() {
  // The 128-byte PCX header: run-length encoding and 8 bits per pixel. Bytes 12 and 13 hold
  // 0x0280, low byte first, which is 640.
  std::vector<uint8_t> s(128, 0);
  s[0] = 0x0A;
  s[1] = 5;
  s[2] = 1;
  s[3] = 8;
  s[12] = 0x80;
  s[13] = 0x02;
  // The fixed seed gives the same picture on each run, so timings stay comparable.
  std::mt19937 rng(11);
  uint32_t pixels = 0;
  while (pixels < display::kFrameBytes) {
    if (rng() % 3 == 0) {
      // Run lengths are 2 to 41, which fit the low six bits beside the 0xC0 mark: a run of 5 is
      // written as 0xC5 and the colour. The last run may pass the end of the frame by up to 40
      // pixels.
      const uint32_t n = 2 + rng() % 40;
      s.push_back(uint8_t(0xC0 | n));
      s.push_back(uint8_t(rng()));
      pixels += n;
    } else {
      // A literal stays below 0xC0, since a byte with both top bits set would be read as a run
      // length.
      s.push_back(uint8_t(rng() % 0xC0));
      ++pixels;
    }
  }
  // The mark before the trailing palette of 256 RGB triples; the values count up and wrap to 0
  // after 255.
  s.push_back(0x0C);
  for (int i = 0; i < 768; ++i) s.push_back(uint8_t(i));
  return s;
}

// Holds everything the benchmarks work on. The program is built from the machine and the issue
// data, so it is declared last and destroyed first.
struct Stand {
  Stand() {
    dir = std::filesystem::temp_directory_path() / "mp64_display_bench";
    std::filesystem::create_directories(dir);
    const std::vector<uint8_t> pcx = picture_pcx();
    const std::vector<uint8_t> archive = dcl::implode(pcx.data(), pcx.size());
    // The stream is a temporary, closed at the end of this statement, so the archive is written
    // out before the machine starts.
    std::ofstream(dir / "MP#64.EXE", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), long(archive.size()));
    pc::MachineConfig config;
    config.svga = 3;
    config.dos_dir = dir.string();
    m = pc::make_standard_pc(config);
    // The length is stored negated. The cast comes first because size() is unsigned and would wrap
    // if negated itself.
    issue.block_table[0] = -int32_t(archive.size());
    issue.block_table[1] = 0;
    issue.pointer_images = display::default_pointer_images();
    p = std::make_unique<Program>(*m, issue);
    p->display.adapter_code = 3;
    p->display.mode_words = display::kModeTable[3];
    p->reader.mouse_present = 1;
    display::set_video_mode(*p, 2);
    // Fills in the driver entry that the XMS calls go through. Until then they do nothing and
    // report failure, so this comes before the screen is stored.
    frame::xms_init(*p);
    frame::store_interface_screen(*p);
  }
  std::filesystem::path dir;
  std::unique_ptr<pc::Machine> m;
  data::IssueData issue;
  std::unique_ptr<Program> p;
};

// Built on the first call and then shared, so a benchmark starts from the screen its predecessor
// left. Callers fetch it ahead of their timed loop to keep the setup out of the figures.
Stand& stand() {
  static Stand s;
  return s;
}

void BM_LoadPicture(benchmark::State& state) {
  Stand& s = stand();
  for (auto _ : state) archive::load_picture(*s.p, 0);
  state.SetBytesProcessed(int64_t(state.iterations()) * display::kFrameBytes);
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);

void BM_RestoreScreen(benchmark::State& state) {
  Stand& s = stand();
  for (auto _ : state) display::restore_screen(*s.p);
  state.SetBytesProcessed(int64_t(state.iterations()) * display::kFrameBytes);
}
BENCHMARK(BM_RestoreScreen)->Unit(benchmark::kMicrosecond);

// The two halves of a restore: the moves alone, and the palette alone.
void BM_RestoreUpperScreen(benchmark::State& state) {
  Stand& s = stand();
  for (auto _ : state) display::restore_upper_screen(*s.p);
}
BENCHMARK(BM_RestoreUpperScreen)->Unit(benchmark::kMicrosecond);

void BM_LoadPalette(benchmark::State& state) {
  Stand& s = stand();
  for (auto _ : state) display::load_palette(*s.p, s.issue.main_palette.data());
}
BENCHMARK(BM_LoadPalette)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<uint8_t> from(display::kFrameBytes, 1), to(display::kFrameBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    // Together with the clobber below, this makes the copied bytes count as used; otherwise the
    // compiler could drop the copy.
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * display::kFrameBytes);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

void BM_PointerCycle(benchmark::State& state) {
  Stand& s = stand();
  uint16_t x = 500;
  for (auto _ : state) {
    display::draw_pointer(*s.p, x, 204);
    // Alternates between 500 and 501, so within a run each call moves the pointer by one pixel.
    x = x == 500 ? 501 : 500;
  }
}
BENCHMARK(BM_PointerCycle)->Unit(benchmark::kMicrosecond);

// Prints the restore's cost as a multiple of the plain copy.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const std::string name = r.benchmark_name();
      // The time comes in the benchmark's own unit. Both benchmarks use microseconds, and the
      // ratio holds only while their units agree.
      if (name == "BM_RestoreScreen") restore_ = r.GetAdjustedRealTime();
      if (name == "BM_MemcpyFrame") copy_ = r.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    // Printed after all runs, so their order does not matter. A benchmark that was filtered out
    // leaves its time at 0 and no ratio appears.
    if (restore_ > 0 && copy_ > 0)
      std::printf("restore_screen / memcpy of 307,200 bytes: %.2f\n", restore_ / copy_);
  }

 private:
  double restore_ = 0, copy_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
