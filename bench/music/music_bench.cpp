// SPDX-License-Identifier: MIT
// Sequencer ticks per second: 16 channels with a note, an instrument, a volume
// and a per-tick effect in every cell, no card (the sequencer alone).
#include <benchmark/benchmark.h>

#include <memory>

#include "base/program.h"
#include "data/issue_data.h"
#include "music/module_image.h"
#include "music/player.h"
#include "pc/machine.h"
#include "tools/s3m/dense_module.h"
#include "tools/s3m/s3m_writer.h"

namespace {

std::vector<uint8_t> dense_module() {
  return s3m::dense_benchmark_module();
}

void BM_SequencerTicks(benchmark::State& state) {
  const bool stereo = state.range(0) != 0;
  const std::vector<uint8_t> bytes = dense_module();
  pc::Machine machine;
  data::IssueData issue;
  auto p = std::make_unique<Program>(machine, issue);
  p->frame.music_wanted = 1;
  music::player_init(*p);
  p->music.player.stereo = stereo ? 1 : 0;
  music::load_module_bytes(*p, bytes.data(), bytes.size());
  music::player_start(*p);
  for (auto _ : state) {
    music::player_service(*p);
    benchmark::DoNotOptimize(p->music.voices[0].frequency);
  }
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.SetLabel(stereo ? "stereo, 32 voices" : "mono, 16 voices");
}
BENCHMARK(BM_SequencerTicks)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
