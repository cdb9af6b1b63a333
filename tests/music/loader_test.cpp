// SPDX-License-Identifier: MIT
// Module loading and pattern decoding: what the PatternBuffer gets, and how
// every part of a broken or cut file reads as absent instead of outside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/module_image.h"
#include "music/pattern_decode.h"
#include "music/player.h"
#include "tests/music/music_rig.h"

namespace music::testing {
namespace {

using s3m::Cell;
using s3m::effect;
using s3m::note;

PatternCell cell_at(MusicRig& rig, int channel, int row) {
  return pattern_cell(*rig.p, uint32_t(channel), uint32_t(row));
}

void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}

// Where the n-th instrument and pattern pointers of a written module are.
size_t instrument_pointer(const s3m::Module& m, size_t n) {
  return 0x60 + m.orders.size() + 2 * n;
}
size_t pattern_pointer(const s3m::Module& m, size_t n) {
  return 0x60 + m.orders.size() + 2 * m.instruments.size() + 2 * n;
}

TEST(music_decode, CellsAsThePatternGivesThem) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .channel = 0, .note = note(4, 0), .instrument = 1, .volume = 20},
              {.row = 0, .channel = 31, .effect = effect('A'), .info = 3},  // channel not in use
              {.row = 5, .channel = 2, .note = note(5, 7), .instrument = 0},
              {.row = 63, .channel = 1, .note = s3m::kNoteOff, .volume = 7}};
  MusicRig rig;
  rig.start(m);
  PatternCell a = cell_at(rig, 0, 0);
  EXPECT_EQ(a.note, note(4, 0));
  EXPECT_EQ(a.instrument, 1);
  EXPECT_EQ(a.volume, 20);
  EXPECT_EQ(a.effect, 255);
  EXPECT_EQ(cell_at(rig, 31, 0).effect, effect('A'));
  EXPECT_EQ(cell_at(rig, 31, 0).info, 3);
  EXPECT_EQ(cell_at(rig, 2, 5).note, note(5, 7));
  EXPECT_EQ(cell_at(rig, 2, 5).instrument, 255);  // instrument 0 is none
  EXPECT_EQ(cell_at(rig, 1, 63).note, s3m::kNoteOff);
  EXPECT_EQ(cell_at(rig, 1, 63).volume, 7);
  // Rows with no cell bytes (a lone 0) are empty in all 32 channels.
  for (int c = 0; c < 32; ++c) EXPECT_EQ(cell_at(rig, c, 1).note, 255);
}

TEST(music_decode, PackedRowsCutByTheEndOfTheFile) {
  s3m::Module m = one_channel_module();
  m.instruments.clear();  // the pattern is the last thing in the file
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1},
              {.row = 1, .note = note(4, 2), .instrument = 1, .volume = 30}};
  std::vector<uint8_t> bytes = s3m::write_s3m(m);
  // Row 1's cell is note, instrument, volume: cut after its note byte.
  const size_t row1 = bytes.size() - 62 - 5;  // 62 empty rows after it, then its 5 bytes
  ASSERT_EQ(bytes[row1], 0x60);
  bytes.resize(row1 + 2);
  MusicRig rig;
  rig.start(bytes);
  EXPECT_EQ(cell_at(rig, 0, 0).note, note(4, 0));
  EXPECT_EQ(cell_at(rig, 0, 1).note, 255);  // a cell that runs past the end is absent
  EXPECT_EQ(cell_at(rig, 0, 1).volume, 255);
}

struct PointerCase {
  const char* name;
  bool instrument;   // patch the instrument pointer, else the pattern pointer
  uint16_t pointer;  // paragraph
};

class music_broken_pointers : public ::testing::TestWithParam<PointerCase> {};

TEST_P(music_broken_pointers, ReadAsAbsent) {
  const PointerCase& c = GetParam();
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1, .volume = 20}};
  std::vector<uint8_t> bytes = s3m::write_s3m(m);
  put16(bytes, c.instrument ? instrument_pointer(m, 0) : pattern_pointer(m, 0), c.pointer);
  MusicRig rig;
  rig.start(bytes);
  rig.ticks(100);
  if (c.instrument) {
    EXPECT_EQ(rig.voice(0).end, 0u);  // a silent sample
    EXPECT_EQ(rig.voice(0).position, kVoiceOff);
    EXPECT_EQ(rig.voice(0).note, note(4, 0));
  } else {
    EXPECT_EQ(rig.voice(0).note, 255);  // an empty pattern
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, music_broken_pointers,
                         ::testing::Values(PointerCase{"InstrumentNull", true, 0},
                                           PointerCase{"InstrumentOutsideTheFile", true, 0xFFFF},
                                           PointerCase{"PatternNull", false, 0},
                                           PointerCase{"PatternOutsideTheFile", false, 0xFFFF}),
                         CaseName());

TEST(music_load, SampleCutByTheEndOfTheFileEndsThere) {
  s3m::Module m = one_channel_module();
  m.instruments[0].looped = true;
  m.instruments[0].loop_begin = 0;
  m.instruments[0].loop_end = 6400;
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  std::vector<uint8_t> bytes = s3m::write_s3m(m);
  bytes.resize(bytes.size() - 6000);  // 400 of the 6,400 sample bytes are left
  MusicRig rig;
  rig.start(bytes);
  EXPECT_EQ(rig.voice(0).end, 400u);
  EXPECT_EQ(rig.voice(0).loop_length, 400u);
  EXPECT_EQ((rig.voice(0).sample << 4) + rig.voice(0).end, bytes.size());
}

TEST(music_load, OtherInstrumentTypesAreSilent) {
  s3m::Module m = one_channel_module();
  m.instruments[0].type = 2;  // an AdLib instrument
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  MusicRig rig;
  rig.start(m);
  EXPECT_EQ(rig.voice(0).end, 0u);
  EXPECT_EQ(rig.voice(0).position, kVoiceOff);
}

// A module with a bit of everything, cut at every length: every voice that
// sounds plays bytes inside the file, and nothing hangs.
TEST(music_load, EveryPrefixOfAModuleIsSafe) {
  s3m::Module m = one_channel_module();
  m.channels = s3m::Module::default_channels(3);
  m.speed = 2;
  s3m::Sample looped;
  looped.data = s3m::square_wave(900);
  looped.looped = true;
  looped.loop_begin = 100;
  looped.loop_end = 900;
  m.instruments.push_back(looped);
  m.patterns.resize(2);
  m.orders = {0, 1, 254, 0, 255};
  for (uint8_t r = 0; r < 64; r += 3) {
    m.patterns[0].cells.push_back({.row = r,
                                   .channel = uint8_t(r % 3),
                                   .note = note(3 + r % 4, r % 12),
                                   .instrument = uint8_t(1 + r % 2),
                                   .volume = uint8_t(r),
                                   .effect = uint8_t(1 + r % 26),
                                   .info = uint8_t(r * 7)});
    m.patterns[1].cells.push_back({.row = r,
                                   .channel = 1,
                                   .note = note(5, 0),
                                   .instrument = 2,
                                   .effect = effect('O'),
                                   .info = uint8_t(r)});
  }
  const std::vector<uint8_t> full = s3m::write_s3m(m);
  for (size_t size = 0; size <= full.size(); size += size < 0x100 ? 1 : 37) {
    for (bool stereo : {false, true}) {
      std::vector<uint8_t> bytes(full.begin(), full.begin() + long(size));
      MusicRig rig;
      rig.start(bytes, stereo);
      for (int t = 0; t < 300; ++t) {
        rig.ticks(1);
        for (int v = 0; v < rig.player().voice_count; ++v) {
          const VoiceState& vs = rig.voice(v);
          if (vs.position == kVoiceOff || vs.end == 0) continue;
          ASSERT_LE((vs.sample << 4) + vs.end, size) << "size " << size << " voice " << v;
        }
      }
    }
  }
}

TEST(music_load, HugeHeaderCountsStayInsideTheFile) {
  s3m::Module m = one_channel_module();
  cells(m) = {{.row = 0, .note = note(4, 0), .instrument = 1}};
  std::vector<uint8_t> bytes = s3m::write_s3m(m);
  for (size_t field : {0x20u, 0x22u, 0x24u}) {
    std::vector<uint8_t> broken = bytes;
    put16(broken, field, 0xFFFF);
    MusicRig rig;
    rig.start(broken);
    // A pattern count past the file changes nothing the player reads: the note sounds.
    if (field == 0x24) {
      EXPECT_NE(rig.voice(0).position, kVoiceOff);
    }
    for (int t = 0; t < 2000; ++t) {
      rig.ticks(1);
      const VoiceState& v = rig.voice(0);
      if (v.position == kVoiceOff || v.end == 0) continue;
      ASSERT_LE((v.sample << 4) + v.end, broken.size()) << "field " << field << " tick " << t;
    }
    // The song goes on: about 2000 / 6 rows are read.
    EXPECT_GE(rig.rows.size(), 330u) << "field " << field;
  }
}

TEST(music_load, ModuleLargerThanThePlayersMemoryIsAbsent) {
  std::vector<uint8_t> bytes = s3m::write_s3m(one_channel_module());
  bytes.resize(kModuleCapacity + 1);
  MusicRig rig;
  rig.start(bytes);
  EXPECT_FALSE(rig.player().module.present);
  EXPECT_EQ(rig.player().row, kRowNotStarted);  // player_start did nothing
  EXPECT_TRUE(rig.rows.empty());

  bytes.resize(kModuleCapacity);
  MusicRig fits;
  fits.start(bytes);
  EXPECT_TRUE(fits.player().module.present);
  EXPECT_EQ(fits.player().module.size, kModuleCapacity);
}

// The module area reaches the top of conventional memory: 448 KB, so modules
// past 256 KB (264 KB ones exist) play, and the area ends where DOS's memory does.
TEST(music_load, ModuleAreaReachesTheTopOfConventionalMemory) {
  EXPECT_EQ(kModuleBase, 0x30000u);
  EXPECT_EQ(kModuleBase + kModuleCapacity, uint32_t(pc::layout::kMemoryTopSeg) << 4);
  std::vector<uint8_t> bytes = s3m::write_s3m(one_channel_module());
  bytes.resize(264 * 1024);
  MusicRig rig;
  rig.start(bytes);
  EXPECT_TRUE(rig.player().module.present);
  EXPECT_FALSE(rig.rows.empty());
}

// --- through DOS ------------------------------------------------------------

TEST(music_load_through_dos, ReadsTheWholeFileIntoTheImage) {
  DosRig rig;
  s3m::Module m = one_channel_module();
  m.instruments[0].data = s3m::square_wave(70000);  // more than two 32 KB reads
  std::vector<uint8_t> bytes = s3m::write_s3m(m);
  rig.put_file("MP#64_1.S3M", bytes);
  player_init(*rig.p);
  player_load(*rig.p, "MP#64_1.S3M");
  const ModuleImage& im = rig.p->music.player.module;
  ASSERT_TRUE(im.present);
  ASSERT_EQ(im.size, bytes.size());
  EXPECT_EQ(im.base, kModuleBase);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), rig.m->mem.ram() + im.base));

  // The next load takes the image's place.
  s3m::Module other = one_channel_module();
  other.title = "second";
  std::vector<uint8_t> second = s3m::write_s3m(other);
  rig.put_file("MP#64_2.S3M", second);
  player_load(*rig.p, "MP#64_2.S3M");
  ASSERT_EQ(im.size, second.size());
  EXPECT_TRUE(std::equal(second.begin(), second.end(), rig.m->mem.ram() + im.base));
}

TEST(music_load_through_dos, MissingOrOversizedFileIsAbsent) {
  DosRig rig;
  player_init(*rig.p);
  player_load(*rig.p, "MP#64_1.S3M");
  EXPECT_FALSE(rig.p->music.player.module.present);

  std::vector<uint8_t> huge = s3m::write_s3m(one_channel_module());
  huge.resize(kModuleCapacity + 100);
  rig.put_file("MP#64_1.S3M", huge);
  const uint8_t after = rig.m->mem.ram()[kModuleBase + kModuleCapacity];
  player_load(*rig.p, "MP#64_1.S3M");
  EXPECT_FALSE(rig.p->music.player.module.present);
  EXPECT_EQ(rig.m->mem.ram()[kModuleBase + kModuleCapacity], after);  // nothing written past

  huge.resize(kModuleCapacity);  // exactly the room there is
  rig.put_file("MP#64_1.S3M", huge);
  player_load(*rig.p, "MP#64_1.S3M");
  EXPECT_TRUE(rig.p->music.player.module.present);
  EXPECT_EQ(rig.p->music.player.module.size, kModuleCapacity);
}

}  // namespace
}  // namespace music::testing
