// SPDX-License-Identifier: MIT
// The Sound Blaster mixer against the plain frame-by-frame rule the tests use
// as its oracle: one half buffer (1024 mono or 512 stereo frames) of 16 or 32
// looped voices per iteration, and the ratio of the two, measured in one run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "base/program.h"
#include "data/issue_data.h"
#include "music/sb_mixer.h"
#include "music/sb_output.h"
#include "music/sb_tables.h"
#include "pc/machine.h"
#include "tests/sound/sb_mix_reference.h"

namespace {

// Times two mixers on identical input and prints how much faster one is. Setup prepares the
// tables, a sample image of random bytes and a set of looped voices, and run() puts the voices
// back before each mix. measure() drives either mixer through the same function pointer and leaves
// its mean time in nanos(), where main() finds the pairs after the runs.
struct Setup {
  pc::Machine machine;
  data::IssueData issue;
  std::unique_ptr<Program> p = std::make_unique<Program>(machine, issue);
  std::array<music::VoiceState, music::kVoices> voices{};

  explicit Setup(bool stereo) {
    // The fixed seed gives both mixers the same sample bytes and step fractions.
    std::mt19937 rng(64);
    music::CardState& c = p->music.card;
    music::build_volume_table(c);
    music::build_pan_table(c);
    music::ModuleImage& im = p->music.player.module;
    im = {.present = true, .base = 0x30000, .size = 0x40000, .capacity = 0x40000};
    for (uint32_t i = 0; i < im.size; ++i) machine.mem.ram()[im.base + i] = uint8_t(rng());
    p->music.player.stereo = stereo;
    p->music.player.voice_count = stereo ? 32 : 16;
    for (uint32_t v = 0; v < music::kVoices; ++v) {
      music::VoiceState& s = voices[v];
      s.setting = uint8_t(v & 15);
      s.sample = 0x100 * v;
      // Each voice starts before its end: voice 10 starts at 170, with its end at 5000 and a loop
      // of 1500.
      s.end = 3000 + 200 * v;
      s.loop_length = 1000 + 50 * v;
      s.sample_flags = 1;
      s.position = 17 * v;
      // Every third voice has a whole step of 1 plus a fraction, the others a fraction alone, so
      // both kinds are mixed.
      s.step_int = v % 3 == 0 ? 1 : 0;
      s.step_fraction = uint16_t(rng());
      s.volume = uint16_t((20 + v) << 8);
      s.pan = v % 2 ? 15 : uint8_t(v % 16);
    }
  }
  void run(void (*mix)(Program&, uint32_t)) {
    // Starts each pass from the same voices and an empty buffer. The copy is timed too, equally
    // for both mixers.
    p->music.voices = voices;
    p->music.card.mix_fill = 0;
    mix(*p, music::kMixWords);
  }
};

std::map<std::string, double>& nanos() {
  static std::map<std::string, double> n;
  return n;
}

void measure(benchmark::State& state, void (*mix)(Program&, uint32_t), const char* name) {
  const bool stereo = state.range(0) != 0;
  Setup s(stereo);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    s.run(mix);
    benchmark::DoNotOptimize(s.p->music.card.mix_buffer[0]);
  }
  const double total =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.SetLabel(stereo ? "stereo, 32 voices" : "mono, 16 voices");
  // The library may call a benchmark several times with different iteration counts; the latest
  // mean replaces the earlier one.
  if (state.iterations() > 0)
    nanos()[std::string(name) + (stereo ? " stereo" : " mono")] =
        total / double(state.iterations());
}

void BM_SbMix(benchmark::State& state) {
  measure(state, music::sb_mix, "sb_mix");
}
void BM_PlainRule(benchmark::State& state) {
  measure(state, sound_test::reference_mix, "plain rule");
}
BENCHMARK(BM_SbMix)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainRule)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const char* mode : {" mono", " stereo"}) {
    // These keys must match those built in measure(). A missing result skips the line; 90,000 ns
    // against 30,000 ns prints 3.0x.
    const auto fast = nanos().find(std::string("sb_mix") + mode);
    const auto plain = nanos().find(std::string("plain rule") + mode);
    if (fast != nanos().end() && plain != nanos().end() && fast->second > 0)
      std::printf("sb_mix%s: %.1fx the plain rule's speed\n", mode, plain->second / fast->second);
  }
  return 0;
}
