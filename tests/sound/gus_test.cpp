// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "music/player.h"
#include "pc/pit.h"
#include "pc/sound/gus.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

TEST(sound_gus, Debug) {
  SoundRig rig({.card = pc::CardKind::Gus});
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  s3m::Sample pad;
  pad.data.assign(65536, 128);
  m.instruments.push_back(pad);
  s3m::Sample s;
  s.data = s3m::square_wave(20000);
  m.instruments.push_back(s);
  m.patterns.resize(1);
  m.patterns[0].cells = {{.row = 0, .note = s3m::note(4, 0), .instrument = 2}};
  m.orders = {0};
  rig.put_module(m);
  rig.start();
  printf("card %d port %x playing %d console '%s'\n", rig.p->music.player.card, rig.p->music.card.gus_port, rig.p->music.player.playing, rig.console.c_str());
  rig.run_for(200 * pc::kMilli);
  auto* g = rig.m->find<pc::Gus>();
  const auto& v = g->voice(0);
  printf("ctl %x freq %x vol %x pos %x end %x active %d reset %x\n", v.control, v.frequency, v.volume, v.position, v.end, g->active_voices(), g->reset_register());
  printf("row %d order %d pit %u bytes %zu\n", rig.p->music.player.row, rig.p->music.player.order_index, rig.m->pit().divisor(0), rig.audio.bytes.size());
  const auto& pv = rig.p->music.voices[0];
  printf("pv pos %x freq %u vol %x setting %x flags %x end %u vc %d\n", pv.position, pv.frequency, pv.volume, pv.setting, pv.row_flags, pv.end, rig.p->music.player.voice_count);
  rig.stop();
}

}  // namespace
}  // namespace sound_test
