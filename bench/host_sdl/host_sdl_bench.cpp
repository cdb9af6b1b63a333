// SPDX-License-Identifier: MIT
// A program idling in the reader's kind of polling loop (INT 16h 01h, INT 33h
// 03h, a retrace wait) in a real window, with a card delivering 22 kHz 8-bit
// sound in 5 ms pieces as the Sound Blaster does: the process's CPU share
// (goal: under 5 % of one core) and the sound's delay from the machine to the
// device (goal: under 60 ms). Runs on a private Xvfb when one is installed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include "host/sdl/sdl_host.h"
#include "pc/power.h"
#include "pc/standard_pc.h"
#include "tests/host_sdl/polling_program.h"
#include "tests/host_sdl/xvfb_display.h"

namespace {

double cpu_seconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_PollingLoopInWindow(benchmark::State& state) {
  // The disk driver plays in real time into a file nobody reads.
  ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  static testing_support::TestDisplay display;
  ::setenv("SDL_AUDIODRIVER",
           std::getenv("HOST_SDL_BENCH_AUDIO") ? std::getenv("HOST_SDL_BENCH_AUDIO") : "disk", 1);
  if (!display.available()) {
    state.SkipWithError(display.reason().c_str());
    return;
  }
  const bool sound = state.range(0) != 0;
  for (auto _ : state) {
    pc::MachineConfig config;
    config.card = pc::CardKind::None;
    auto m = pc::make_standard_pc(config);
    host::SdlOptions options;
    options.remember = false;
    options.sound = sound;
    auto h = host::make_sdl_host(*m, options);
    if (!h) {
      state.SkipWithError("no window");
      return;
    }
    auto& sdl = static_cast<host::SdlHost&>(*h);
    m->set_host(h.get());
    testing_support::PollingProgram p(*m);
    p.draw_mode_12h();
    p.setup_mouse();
    // A card's output: 5 ms of a 22,050 Hz 8-bit mono tone every 5 ms.
    std::vector<uint8_t> chunk(22050 / 200);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = (i / 25) % 2 ? 0xA0 : 0x60;
    std::function<void(pc::Nanos)> card = [&](pc::Nanos when) {
      h->audio({22050, 1, 8}, chunk.data(), chunk.size());
      m->sched.schedule(when + 5 * pc::kMilli, card);
    };
    if (sound) m->sched.schedule(m->now(), card);
    const pc::Nanos start_wall = host::wall_now();
    double start_cpu = 0;
    uint64_t start_underruns = 0;
    bool measuring = false;
    const pc::Nanos kSettle = 500 * pc::kMilli, kRun = 4 * pc::kSecond;
    p.each_pass = [&](testing_support::PollingProgram& self) {
      const pc::Nanos t = host::wall_now() - start_wall;
      if (!measuring && t >= kSettle) {
        measuring = true;
        start_cpu = cpu_seconds();
        start_underruns = sdl.sound().stats().underruns;
      }
      if (t >= kSettle + kRun) self.m.power_off(0);
    };
    try {
      p.run();
    } catch (const pc::PowerOff&) {
    }
    const double cpu = cpu_seconds() - start_cpu;
    state.counters["cpu_percent"] = 100.0 * cpu / (double(kRun) / 1e9);
    state.counters["passes_per_s"] = double(p.passes) / (double(kSettle + kRun) / 1e9);
    state.counters["sleeps_per_s"] = double(sdl.sleeps()) / (double(kSettle + kRun) / 1e9);
    state.counters["frames_drawn"] = double(sdl.video().frames_drawn());
    if (sound && sdl.sound().is_open()) {
      const host::AudioStats s = sdl.sound().stats();
      const double per_ms = sdl.sound().rate() * 2 / 1000.0;
      const double device_ms = 1000.0 * sdl.sound().device_frames() / sdl.sound().rate();
      if (s.callbacks > 0) {
        state.counters["latency_mean_ms"] =
            double(s.queued_sum) / double(s.callbacks) / per_ms + device_ms;
        state.counters["latency_max_ms"] = double(s.queued_max) / per_ms + device_ms;
      }
      // Counted after the start: opening the window stalls the machine once.
      state.counters["underruns"] = double(s.underruns - start_underruns);
      state.counters["dropped_samples"] = double(s.dropped);
      state.counters["callbacks"] = double(s.callbacks);
    }
    m->set_host(nullptr);
  }
}
BENCHMARK(BM_PollingLoopInWindow)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
