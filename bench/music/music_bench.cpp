// SPDX-License-Identifier: MIT
// Sequencer ticks per second: 16 channels with a note, an instrument, a volume
// and a per-tick effect in every cell, no card (the sequencer alone).
#include <benchmark/benchmark.h>

#include <memory>

#include "data/issue_data.h"
#include "frame/program.h"
#include "music/module_image.h"
#include "music/player.h"
#include "pc/machine.h"
#include "tools/s3m/s3m_writer.h"

namespace {

std::vector<uint8_t> dense_module() {
  s3m::Module m;
  m.channels = s3m::Module::default_channels(16);
  m.speed = 6;
  m.tempo = 125;
  for (int i = 0; i < 4; ++i) {
    s3m::Sample s;
    s.data = s3m::square_wave(8000 + 1000 * uint32_t(i), 16 + 8 * uint32_t(i));
    s.looped = i % 2 == 1;
    s.loop_begin = 1000;
    s.loop_end = uint32_t(s.data.size());
    m.instruments.push_back(s);
  }
  // The per-tick effects, in turn: slides, portamentos, vibratos, arpeggio,
  // retrigger, tremolo, tremor.
  const char effects[] = "DEFGHJKLQRUI";
  const uint8_t infos[] = {0x04, 0x02, 0x02, 0x08, 0x46, 0x37, 0x02, 0x03, 0x42, 0x44, 0x38, 0x21};
  for (int p = 0; p < 4; ++p) {
    s3m::Pattern pat;
    for (uint8_t row = 0; row < 64; ++row) {
      for (uint8_t ch = 0; ch < 16; ++ch) {
        const int k = (row + ch + p) % 12;
        pat.cells.push_back({.row = row,
                             .channel = ch,
                             .note = s3m::note(3 + (row + ch) % 4, (row * 5 + ch) % 12),
                             .instrument = uint8_t(1 + (ch + p) % 4),
                             .volume = uint8_t(20 + ch * 2),
                             .effect = s3m::effect(effects[k]),
                             .info = infos[k]});
      }
    }
    m.patterns.push_back(pat);
    m.orders.push_back(uint8_t(p));
  }
  return s3m::write_s3m(m);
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
