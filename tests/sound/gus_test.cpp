// SPDX-License-Identifier: MIT
// The UltraSound output: register formats, the volume law, the sample upload,
// and the per-tick sequences of a note start, a fade, an offset and a tone
// portamento as the trace shows them.
#include "pc/sound/gus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "music/gus_regs.h"
#include "music/module_image.h"
#include "music/player.h"
#include "tests/sound/sound_rig.h"

namespace sound_test {
namespace {

using pc::CardKind;
using s3m::effect;
using s3m::note;

// One access to a voice or global register, from the trace.
struct RegAccess {
  int voice;
  uint8_t reg;  // 80h and up: a read
  uint16_t value;
  bool operator==(const RegAccess&) const = default;
};

std::vector<RegAccess> register_accesses(const std::vector<std::string>& lines, uint16_t base) {
  std::vector<RegAccess> out;
  int voice = -1;
  uint8_t reg = 0;
  for (const std::string& line : lines) {
    char kind[8];
    unsigned port = 0, value = 0;
    if (std::sscanf(line.c_str(), "%7s %x %x", kind, &port, &value) != 3) continue;
    const std::string k = kind;
    if (k == "outb" && port == base + 0x102u) voice = int(value);
    if (k == "outb" && port == base + 0x103u) reg = uint8_t(value);
    if ((k == "outw" && port == base + 0x104u) || (k == "outb" && port == base + 0x105u) ||
        (k == "inb" && port == base + 0x105u))
      out.push_back({voice, reg, uint16_t(value)});
  }
  return out;
}

std::vector<RegAccess> of_voice(const std::vector<RegAccess>& all, int voice) {
  std::vector<RegAccess> out;
  for (const RegAccess& a : all)
    if (a.voice == voice) out.push_back(a);
  return out;
}

std::vector<uint8_t> regs(const std::vector<RegAccess>& all) {
  std::vector<uint8_t> out;
  for (const RegAccess& a : all) out.push_back(a.reg);
  return out;
}

// A card at 240h, set up; the program's state for register writes.
struct CardRig {
  CardRig() : rig({.card = CardKind::Gus}) {
    music::player_init(*rig.p);
    rig.m->trace.capture(true);
  }
  std::vector<RegAccess> accesses() { return register_accesses(rig.m->trace.lines(), 0x240); }
  SoundRig rig;
};

TEST(sound_gus, AddressesGoToTheRegisterPairsHighFirst) {
  CardRig r;
  music::gus_set_addresses(*r.rig.p, 3, 0x12345, 0x10000, 0x1FFFF);
  EXPECT_EQ(r.accesses(), (std::vector<RegAccess>{{3, 0x0A, 0x0246},
                                                  {3, 0x0B, 0x8A00},
                                                  {3, 0x02, 0x0200},
                                                  {3, 0x03, 0x0000},
                                                  {3, 0x04, 0x03FF},
                                                  {3, 0x05, 0xFE00}}));
  const pc::GusVoice& v = r.rig.m->find<pc::Gus>()->voice(3);
  EXPECT_EQ(v.position >> 9, 0x12345u);
  EXPECT_EQ(v.start >> 9, 0x10000u);
  EXPECT_EQ(v.end >> 9, 0x1FFFFu);
  EXPECT_EQ(music::gus_address_high(0xFFFFF), 0x1FFF);
  EXPECT_EQ(music::gus_address_low(0xFFFFF), 0xFE00);
}

struct VolumeCase {
  const char* name;
  uint8_t global, volume;
  uint16_t value;
};

class GusVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(GusVolume, TableTimesGlobalVolume) {
  const VolumeCase& c = GetParam();
  CardRig r;
  r.rig.p->music.player.global_volume = c.global;
  music::gus_set_volume(*r.rig.p, 5, c.volume);
  EXPECT_EQ(r.accesses(), (std::vector<RegAccess>{{5, 0x09, c.value}}));
  EXPECT_EQ(r.rig.m->find<pc::Gus>()->voice(5).volume, c.value);
}

INSTANTIATE_TEST_SUITE_P(sound_gus, GusVolume,
                         ::testing::Values(VolumeCase{"Full", 64, 64, 0xDFA8},
                                           VolumeCase{"Global32", 32, 64, 0xA7BE},
                                           VolumeCase{"Global32Volume10", 32, 10, 0x8C7C},
                                           VolumeCase{"Global0Halves", 0, 64, 0x6FD4},
                                           VolumeCase{"VolumeZeroIsNotSilent", 64, 0, 0x4E20},
                                           VolumeCase{"Global82StillFits", 82, 64, 0xFF1B},
                                           VolumeCase{"Global83HeldAtTheTop", 83, 64, 0xFFFF},
                                           VolumeCase{"Global100Volume1", 100, 1, 0xC3CA},
                                           VolumeCase{"Global200Volume10", 200, 10, 0xFFFF}),
                         CaseName());

TEST(sound_gus, InitStopsAllVoicesWith32Active) {
  SoundRig rig({.card = CardKind::Gus});
  music::player_init(*rig.p);
  const pc::Gus* g = rig.m->find<pc::Gus>();
  EXPECT_EQ(g->active_voices(), 32);
  EXPECT_EQ(g->reset_register(), 0x07);
  for (int v = 0; v < 32; ++v) {
    EXPECT_FALSE(g->voice(v).running()) << v;
    EXPECT_EQ(g->voice(v).volume, 0) << v;
    EXPECT_EQ(g->voice(v).ramp_rate, 0x3F) << v;
    EXPECT_EQ(g->voice(v).ramp_control, 3) << v;
  }
  music::player_shutdown(*rig.p);
}

// A first instrument of 64 KB of silence puts the samples under test above
// card address 64 KB.
s3m::Sample pad() {
  s3m::Sample s;
  s.data.assign(0x10000, 128);
  return s;
}

s3m::Sample square(uint32_t n, bool looped = false, uint32_t loop_begin = 0) {
  s3m::Sample s;
  s.data = s3m::square_wave(n);
  s.looped = looped;
  s.loop_begin = loop_begin;
  s.loop_end = n;
  return s;
}

s3m::Module module(std::vector<s3m::Sample> samples, std::vector<s3m::Cell> cells) {
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  m.speed = 1;
  m.instruments = std::move(samples);
  m.patterns.resize(1);
  m.patterns[0].cells = std::move(cells);
  m.orders = {0};
  return m;
}

// The module started (the first tick ran in the foreground); the trace
// captures the next tick, run by hand.
struct TickRig {
  explicit TickRig(const s3m::Module& m) : rig({.card = CardKind::Gus}) {
    rig.put_module(m);
    rig.start();
    rig.m->trace.capture(true);
    music::player_service(*rig.p);
    rig.m->trace.capture(false);
  }
  std::vector<RegAccess> voice(int v) {
    return of_voice(register_accesses(rig.m->trace.lines(), 0x240), v);
  }
  uint32_t address(int instrument) {
    const uint32_t h = music::instrument_header(*rig.p, uint32_t(instrument));
    return music::image_u32(*rig.p, h + 0x0C);
  }
  SoundRig rig;
};

TEST(sound_gus, UploadPutsSignedSamplesOneAfterTheOther) {
  TickRig r(module({pad(), square(1000), square(500)}, {}));
  EXPECT_EQ(r.address(1), 0u);
  EXPECT_EQ(r.address(2), 0x10000u);
  EXPECT_EQ(r.address(3), 0x10000u + 1000);
  const uint8_t* dram = r.rig.m->find<pc::Gus>()->dram();
  const std::vector<uint8_t> wave = s3m::square_wave(1000);
  for (uint32_t i = 0; i < 1000; i += 97) EXPECT_EQ(dram[0x10000 + i], uint8_t(wave[i] - 128)) << i;
  EXPECT_EQ(dram[0x10000 + 1000], uint8_t(s3m::square_wave(500)[0] - 128));
}

// A new note on a sounding voice: the fade down from the volume last written,
// the stop, volume/pan/frequency, the mode, the addresses, the run, the fade up
// to one below the new volume.
TEST(sound_gus, NewNoteFadesOutThenStartsWithARampUp) {
  TickRig r(module({pad(), square(8000)},
                   {{.row = 0, .note = note(4, 0), .instrument = 2, .volume = 40},
                    {.row = 1, .note = note(4, 2), .instrument = 2, .volume = 20}}));
  const std::vector<RegAccess> v0 = r.voice(0);
  std::vector<uint8_t> expect(41, 0x09);  // 40 .. 0
  for (uint8_t reg : {0x80, 0x00, 0x09, 0x0C, 0x01, 0x80, 0x00, 0x0A, 0x0B, 0x02, 0x03, 0x04, 0x05,
                      0x09, 0x80, 0x00})
    expect.push_back(reg);
  expect.insert(expect.end(), 20, 0x09);  // 0 .. 19
  ASSERT_EQ(regs(v0), expect);
  for (int i = 0; i <= 40; ++i)
    EXPECT_EQ(v0[size_t(i)].value, music::GusVolumeTable[size_t(40 - i)]);
  EXPECT_EQ(v0[42].value & 3, 3) << "stopped";
  EXPECT_EQ(v0[43].value, music::GusVolumeTable[20]);
  EXPECT_EQ(v0[44].value, 15) << "the first voice of a pair is panned right";
  EXPECT_EQ(v0[45].value, r.rig.p->music.voices[0].frequency / 19);
  EXPECT_EQ(v0[47].value, 0x03) << "unlooped: loop bit clear, stop bits kept";
  EXPECT_EQ(v0[48].value, music::gus_address_high(0x10000));
  EXPECT_EQ(v0[49].value, music::gus_address_low(0x10000));
  EXPECT_EQ(v0[52].value, music::gus_address_high(0x10000 + 8000 - 1));
  EXPECT_EQ(v0[53].value, music::gus_address_low(0x10000 + 8000 - 1));
  EXPECT_EQ(v0[54].value, music::GusVolumeTable[0]);
  EXPECT_EQ(v0[56].value & 3, 0) << "runs";
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(v0[size_t(57 + i)].value, music::GusVolumeTable[size_t(i)]);
  EXPECT_EQ(r.rig.p->music.voices[0].gus_volume, 20);
  EXPECT_TRUE(r.rig.m->find<pc::Gus>()->voice(0).running());
  // The shadow voice starts end / 64 further in.
  EXPECT_EQ(r.rig.m->find<pc::Gus>()->voice(1).position >> 9, 0x10000u + 8000 / 64);
}

// An instrument whose sample pointer is 0 has no sample: the module's header
// (where the pointer leads) is not converted, and its note plays nothing.
TEST(sound_gus, SamplePointerZeroIsNoSample) {
  s3m::Module m = module({square(500), square(700)},
                         {{.row = 0, .note = note(4, 0), .instrument = 1},
                          {.row = 0, .channel = 1, .note = note(4, 0), .instrument = 2}});
  m.channels = s3m::Module::default_channels(2);
  std::vector<uint8_t> bytes = s3m::write_s3m(m);
  const uint32_t orders = uint32_t(bytes[0x20] | bytes[0x21] << 8);
  const uint32_t h = uint32_t(bytes[0x60 + orders] | bytes[0x61 + orders] << 8) << 4;
  bytes[h + 0x0E] = bytes[h + 0x0F] = 0;
  SoundRig rig({.card = CardKind::Gus});
  rig.put_bytes(bytes);
  rig.start();
  const uint8_t* image = rig.p->m.mem.ram() + rig.p->music.player.module.base;
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 0x60, image)) << "header untouched";
  EXPECT_EQ(music::image_u32(*rig.p, h + 0x10), 0u) << "length";
  EXPECT_EQ(rig.p->music.voices[0].position, music::kVoiceOff);
  EXPECT_NE(rig.p->music.voices[2].position, music::kVoiceOff);  // channel 1 (voices in pairs)
  EXPECT_FALSE(rig.m->find<pc::Gus>()->voice(0).running());
  rig.stop();
}

// When a note delay runs out the card's voice is started again, even though
// the held cell brings no note and no instrument: addresses, run, fade up.
TEST(sound_gus, NoteDelayWithAnEmptyCellRestartsTheVoice) {
  s3m::Module m =
      module({pad(), square(8000)}, {{.row = 0, .note = note(4, 0), .instrument = 2, .volume = 40},
                                     {.row = 1, .effect = s3m::effect('S'), .info = 0xD1}});
  m.speed = 2;
  SoundRig rig({.card = CardKind::Gus});
  rig.put_module(m);
  rig.start();  // tick 1: row 0
  auto restarted = [&] {
    rig.m->trace.capture(true);
    music::player_service(*rig.p);
    rig.m->trace.capture(false);
    const std::vector<uint8_t> r =
        regs(of_voice(register_accesses(rig.m->trace.lines(), 0x240), 0));
    rig.m->trace.clear();
    return std::find(r.begin(), r.end(), 0x0A) != r.end();  // the current position written
  };
  EXPECT_FALSE(restarted());  // tick 2
  EXPECT_FALSE(restarted());  // tick 3: row 1 read, the delay counts 1
  EXPECT_TRUE(restarted());   // tick 4: the delay runs out
}

struct LoopCase {
  const char* name;
  uint32_t loop_begin;
  uint32_t loop_start;  // from the sample's first byte
};

class GusLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(GusLoop, LoopStartRegister) {
  const LoopCase& c = GetParam();
  TickRig r(module({pad(), square(10000, true, c.loop_begin)},
                   {{.row = 1, .note = note(4, 0), .instrument = 2}}));
  const pc::GusVoice& v = r.rig.m->find<pc::Gus>()->voice(0);
  EXPECT_EQ(v.start >> 9, 0x10000u + c.loop_start);
  EXPECT_EQ(v.end >> 9, 0x10000u + 10000 - 1);
  EXPECT_TRUE(v.control & pc::GusVoice::kLoop);
}

INSTANTIATE_TEST_SUITE_P(sound_gus, GusLoop,
                         ::testing::Values(LoopCase{"Begin0", 0, 0},
                                           LoopCase{"Begin3086", 3086, 3085}),
                         CaseName());

TEST(sound_gus, SampleOffsetStartsFurtherIn) {
  TickRig r(module(
      {pad(), square(10000)},
      {{.row = 1, .note = note(4, 0), .instrument = 2, .effect = effect('O'), .info = 0x20}}));
  EXPECT_EQ(r.rig.m->find<pc::Gus>()->voice(0).position >> 9, 0x10000u + 0x2000);
}

TEST(sound_gus, TonePortamentoWritesTheModeButNoAddressesAndNoFade) {
  TickRig r(module({pad(), square(8000, true)},
                   {{.row = 0, .note = note(4, 0), .instrument = 2, .volume = 30},
                    {.row = 1, .note = note(5, 0), .effect = effect('G'), .info = 0x10}}));
  EXPECT_EQ(regs(r.voice(0)), (std::vector<uint8_t>{0x09, 0x0C, 0x01, 0x80, 0x00}));
  EXPECT_EQ(r.voice(0)[4].value & pc::GusVoice::kLoop, pc::GusVoice::kLoop);
}

TEST(sound_gus, StopStopsTheSongsVoices) {
  TickRig r(module({pad(), square(8000, true)}, {{.row = 0, .note = note(4, 0), .instrument = 2}}));
  ASSERT_TRUE(r.rig.m->find<pc::Gus>()->voice(0).running());
  r.rig.stop();
  EXPECT_FALSE(r.rig.m->find<pc::Gus>()->voice(0).running());
  EXPECT_FALSE(r.rig.m->find<pc::Gus>()->voice(1).running());
}

// The first sample lies at card address 0: its header's double word at 0Ch
// becomes 0 and the sample must still play.
TEST(sound_gus, FirstSampleAtCardAddressZeroPlays) {
  TickRig r(module({square(8000, true)}, {{.row = 0, .note = note(4, 0), .instrument = 1}}));
  EXPECT_EQ(r.address(1), 0u);
  EXPECT_NE(r.rig.p->music.voices[0].position, music::kVoiceOff);
  EXPECT_TRUE(r.rig.m->find<pc::Gus>()->voice(0).running());
}

// A file cut inside its last sample: the header's length becomes the bytes
// the file holds, the card's end address is the last uploaded byte, and the
// voice stops there instead of playing card memory beyond the upload.
TEST(sound_gus, SampleCutByTheFileEndsWhereTheUploadDoes) {
  const s3m::Module song =
      module({square(8000)}, {{.row = 0, .note = note(4, 0), .instrument = 1}});
  std::vector<uint8_t> bytes = s3m::write_s3m(song);
  bytes.resize(bytes.size() - 3000);
  SoundRig rig({.card = CardKind::Gus});
  rig.put_bytes(bytes);
  rig.start();
  ASSERT_TRUE(rig.p->music.player.playing);
  // The writer puts the sample's bytes last: the file holds its first 5,000.
  const uint32_t in_file = 8000 - 3000;
  const std::vector<uint8_t> wave = s3m::square_wave(8000);
  ASSERT_TRUE(std::equal(wave.begin(), wave.begin() + in_file, bytes.end() - in_file));
  namespace ins = music::s3m_instrument;
  const uint32_t h = music::instrument_header(*rig.p, 1);
  EXPECT_EQ(music::image_u32(*rig.p, h + ins::kLength), in_file);
  const pc::GusVoice& v = rig.m->find<pc::Gus>()->voice(0);
  EXPECT_EQ(v.end >> 9, in_file - 1);
  rig.run_for(2 * pc::kSecond);  // far longer than the sample lasts
  EXPECT_FALSE(rig.m->find<pc::Gus>()->voice(0).running());
  EXPECT_LE(v.position >> 9, in_file);
}

}  // namespace
}  // namespace sound_test
