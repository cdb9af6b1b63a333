// SPDX-License-Identifier: MIT
// Renders the same dense 16-channel module through the player and a stand-in
// card (headless: the machine's clock runs as fast as it can) and through
// libopenmpt (nearest-neighbour interpolation, 22,050 Hz), and prints each
// path's realtime factor and the player's ratios against libopenmpt.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/issue_data.h"
#include "music/player.h"
#include "pc/dos/dos_services.h"
#include "pc/standard_pc.h"
#include "tools/s3m/dense_module.h"
#include "tools/s3m/s3m_writer.h"

namespace {

// Each benchmark renders fixed spans of music, divides seconds of audio by seconds of wall time
// and leaves the quotient in the map behind factors(), which main prints after the runs. The
// player cases step an emulated machine until its own clock has moved far enough, while the
// libopenmpt case pulls frames directly. Both take their input from module_bytes(), so they play
// identical data.
constexpr double kSecondsPerIteration = 10;

std::vector<uint8_t> dense_module() {
  return s3m::dense_benchmark_module();
}

// Built on the first call, which comes before the timed loops, so generating the module is not
// measured.
const std::vector<uint8_t>& module_bytes() {
  static const std::vector<uint8_t> bytes = dense_module();
  return bytes;
}

// Keeps nothing of the sound: counts the bytes so the work is not optimised away.
struct CountingHost : pc::Host {
  uint64_t bytes = 0;
  bool realtime() const override { return false; }
  void audio(const pc::AudioFormat&, const uint8_t*, size_t n) override { bytes += n; }
};

// Keyed by path name; when a benchmark function is run again, its later result replaces the
// earlier one.
std::map<std::string, double>& factors() {
  static std::map<std::string, double> f;
  return f;
}

// The clock starts when the object is constructed, so declare it right before the work to be
// measured.
struct Timed {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  double seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

void BM_Player(benchmark::State& state, pc::CardKind card, const char* name) {
  // A folder of this process's own: two runs at once must not rewrite each other's module.
  const std::string dir = "/tmp/mp64-sound-bench-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  if (std::FILE* f = std::fopen((dir + "/MP#64_1.S3M").c_str(), "wb")) {
    std::fwrite(module_bytes().data(), 1, module_bytes().size(), f);
    std::fclose(f);
  }
  pc::MachineConfig config;
  config.dos_dir = dir;
  config.card = card;
  auto m = pc::make_standard_pc(config);
  if (auto* dos = m->find<pc::DosServices>()) dos->set_console([](const uint8_t*, size_t) {});
  CountingHost host;
  m->set_host(&host);
  data::IssueData issue;
  auto p = std::make_unique<Program>(*m, issue);
  p->frame.music_wanted = 1;
  music::start_music(*p, "MP#64_1.S3M");
  // Without this check the loop would time a silent machine and report a meaninglessly high
  // factor.
  if (p->music.player.card == music::kCardNone || !p->music.player.playing) {
    state.SkipWithError("the player does not play");
    return;
  }
  double wall = 0, audio = 0;
  for (auto _ : state) {
    Timed t;
    // The deadline is in machine time, taken afresh from now(), so an overshoot in one iteration
    // does not shorten the next.
    const pc::Nanos end = m->now() + pc::Nanos(kSecondsPerIteration * double(pc::kSecond));
    while (m->now() < end) m->idle();
    wall += t.seconds();
    audio += kSecondsPerIteration;
  }
  benchmark::DoNotOptimize(host.bytes);
  // For example, 30 iterations give 300 s of audio; if they took 1.5 s, the factor is 200.
  state.counters["realtime_x"] = audio / wall;
  factors()[name] = audio / wall;
  music::stop_music(*p);
  // The host is declared after the machine and so destroyed before it; detaching avoids a dangling
  // pointer.
  m->set_host(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

void BM_Openmpt(benchmark::State& state) {
  openmpt::module mod(module_bytes());
  // Repeats forever, since one module object keeps playing across all iterations.
  mod.set_repeat_count(-1);
  mod.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  std::vector<int16_t> buffer(4096);
  double wall = 0, audio = 0;
  for (auto _ : state) {
    Timed t;
    size_t frames = 0;
    const size_t want = size_t(kSecondsPerIteration * 22050);
    while (frames < want) {
      const size_t got = mod.read(22050, buffer.size(), buffer.data());
      // A read of nothing would otherwise keep this loop spinning forever.
      if (got == 0) break;
      frames += got;
    }
    wall += t.seconds();
    // Counts the frames really rendered: with full reads, 54 calls give 221,184 frames for the
    // 220,500 wanted, or about 10.03 s.
    audio += double(frames) / 22050;
  }
  benchmark::DoNotOptimize(buffer.data());
  state.counters["realtime_x"] = audio / wall;
  factors()["openmpt"] = audio / wall;
}

// The last argument is the key under which main looks up the result, so it must match the list
// there.
BENCHMARK_CAPTURE(BM_Player, sb, pc::CardKind::Sb, "sb")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Player, sbpro, pc::CardKind::SbPro, "sbpro")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Player, gus, pc::CardKind::Gus, "gus")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Openmpt)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto& f = factors();
  std::printf("\nrealtime factors (seconds of music per second of processor time):\n");
  for (const auto& [name, x] : f) std::printf("  %-8s %10.1f x\n", name.c_str(), x);
  // A benchmark filter can leave this entry out, and then there is no base to divide by.
  if (f.count("openmpt") && f.at("openmpt") > 0) {
    const double base = f.at("openmpt");
    std::printf("against libopenmpt (goal: sb and sbpro >= 5, gus >= 2):\n");
    for (const char* name : {"sb", "sbpro", "gus"})
      if (f.count(name)) std::printf("  %-8s %10.2f\n", name, f.at(name) / base);
  }
  return 0;
}
