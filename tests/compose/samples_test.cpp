// SPDX-License-Identifier: MIT
// Every synthesised kind, and every instrument of the demo issue's modules,
// gives a sample that plays cleanly: unlooped ones begin and end in silence,
// looped ones begin their loop at a zero crossing and run from the loop's end
// into its beginning with no step larger than the wave's own. Plus the WAV
// reader's conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/compose/compose_error.h"
#include "tools/compose/module_build.h"
#include "tools/compose/parse_song.h"
#include "tools/compose/wav_file.h"

namespace compose {
namespace {

namespace fs = std::filesystem;

// Builds samples from instrument lines, written here or taken from the issue's songs, and puts
// each through expect_clean, which judges only the finished bytes, their loop and their settings.
// Separate tests pin the exact C2SPD and length of some synthesised kinds. The WAV tests make
// their files in memory with wav_bytes, give them to decode_wav directly, and for the instrument
// test write one to disk so that it passes through the whole build.
int step(const std::vector<uint8_t>& d, size_t a, size_t b) {
  return std::abs(int(d[a]) - int(d[b]));
}

// What a clean sample is, whatever made it.
void expect_clean(const s3m::Sample& s, const std::string& what) {
  // Adds the instrument's text to each failure below, as many samples share these checks.
  SCOPED_TRACE(what);
  const std::vector<uint8_t>& d = s.data;
  ASSERT_GE(d.size(), 16u);
  ASSERT_LE(d.size(), 65535u);
  // The bytes are unsigned with 128 as silence, so the first may lie between 126 and 130.
  EXPECT_LE(step(d, 0, 0) + std::abs(int(d[0]) - 128), 2) << "starts away from silence";
  EXPECT_GE(s.c2spd, 1000u);
  EXPECT_LE(s.volume, 64);
  if (!s.looped) {
    EXPECT_EQ(d.back(), 128) << "does not end in silence";
    return;
  }
  ASSERT_LT(s.loop_begin, s.loop_end);
  ASSERT_EQ(s.loop_end, d.size()) << "bytes after the loop are never played";
  EXPECT_LE(std::abs(int(d[s.loop_begin]) - 128), 1) << "loop begins away from a zero crossing";
  // The largest jump between neighbours inside the loop is the measure for the seam. A square wave
  // has big jumps of its own and may have one there too, while a sine must join smoothly.
  int steepest = 0;
  for (size_t i = s.loop_begin + 1; i < s.loop_end; ++i)
    steepest = std::max(steepest, step(d, i, i - 1));
  // Playing the loop goes from its last byte straight to loop_begin, a pair the search above does
  // not see.
  EXPECT_LE(step(d, s.loop_end - 1, s.loop_begin), steepest) << "the loop's seam clicks";
}

// The smallest song around one instrument line: the empty pattern and its order are there because
// a song without an order line is refused.
s3m::Module one_instrument(const std::string& line) {
  return build_module(
      parse_song("channels 1\ninstrument 1 \"I\" " + line + "\npattern p\nend\norder p\n", "t.mus"),
      ".");
}

class SynthKinds : public ::testing::TestWithParam<const char*> {};

TEST_P(SynthKinds, PlayCleanly) {
  expect_clean(one_instrument(GetParam()).instruments.at(0), GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    compose, SynthKinds,
    ::testing::Values("wave", "wave shape=saw cycle=48 attack=30 decay=100 sustain=0.5",
                      "wave shape=square cycle=16 loop=3",
                      "wave shape=pulse width=0.1 decay=50 sustain=0",
                      "wave shape=triangle cycle=250 harmonics=100", "pad",
                      "pad chord=0,4,7,11 attack=700", "pad shape=sine voices=1 loop=20", "pluck",
                      "pluck cycle=8 length=20 damping=0.8", "drum", "drum type=snare",
                      "drum type=hat length=10", "drum type=clap", "drum type=tom rate=4000"));

TEST(compose_samples, PitchAndStereoPhaseRules) {
  // C-4 sounds at middle C: C2SPD is the bytes of one period times 261.63 Hz.
  const s3m::Sample wave = one_instrument("wave cycle=32 loop=70").instruments[0];
  // 32 x 261.63 is 8372.
  EXPECT_EQ(wave.c2spd, 8372u);
  // A wave is 64 periods long (or a multiple): the stereo cards' second voice of
  // a channel starts 1/64 of the sample later, a whole number of periods.
  EXPECT_EQ(wave.data.size() % (64 * 32), 0u);
  // With loop=70 the sample has 4096 bytes, which is 128 periods of 32: the next multiple of 64
  // above 70.
  EXPECT_EQ(wave.data.size(), 2u * 64 * 32);
  const s3m::Sample pluck = one_instrument("pluck cycle=64").instruments[0];
  // 64.5 x 261.63 comes to 16875; a whole period of 64 would give 16744.
  EXPECT_EQ(pluck.c2spd, 16875u);  // the string's period is cycle + 1/2
  // 64 periods of 64.5 bytes are 4128, the first length at which the half bytes add up to a whole
  // number of periods for the second voice's 1/64.
  EXPECT_EQ(pluck.data.size() % (64 * 64 + 32), 0u);
  const s3m::Sample tuned = one_instrument("wave cycle=32 tune=12 volume=20").instruments[0];
  // Twelve semitones are an octave, so the rate of the untuned wave doubles.
  EXPECT_EQ(tuned.c2spd, 16744u);
  EXPECT_EQ(tuned.volume, 20);
  // A c2spd= of its own takes the place of the one the drum's rate would give.
  EXPECT_EQ(one_instrument("drum rate=11025 c2spd=22050").instruments[0].c2spd, 22050u);
}

class IssueInstruments : public ::testing::TestWithParam<const char*> {};

TEST_P(IssueInstruments, PlayCleanly) {
  const fs::path source = fs::path(MP64_SOURCE_DIR) / "issue" / "music" / GetParam();
  std::ifstream in(source);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The song's own folder goes along as the place where files named by its instruments are looked
  // for.
  const s3m::Module m = build_module(parse_song(text, source.string()), source.parent_path());
  ASSERT_FALSE(m.instruments.empty());
  for (const s3m::Sample& s : m.instruments)
    expect_clean(s, std::string(GetParam()) + " " + s.name);
}

INSTANTIATE_TEST_SUITE_P(compose, IssueInstruments,
                         ::testing::Values("module1.mus", "module2.mus"));

// Makes a PCM WAVE file with the usual 44 bytes before its data. The values are interleaved by
// channel and stored as they are: for 8 bits the caller gives unsigned values around 128, for 16
// bits signed ones.
std::vector<uint8_t> wav_bytes(int bits, int channels, const std::vector<int>& values,
                               int rate = 11025) {
  std::vector<uint8_t> b;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
  };
  const uint32_t data = uint32_t(values.size() * size_t(bits / 8));
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put(36 + data, 4);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(16, 4);
  put(1, 2);
  put(uint32_t(channels), 2);
  put(uint32_t(rate), 4);
  put(uint32_t(rate * channels * bits / 8), 4);
  put(uint32_t(channels * bits / 8), 2);
  put(uint32_t(bits), 2);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put(data, 4);
  // The conversion to unsigned keeps the two's complement bits, of which the low bytes are
  // written: -16384 at 16 bits becomes 00 C0.
  for (int v : values) put(uint32_t(v), bits / 8);
  return b;
}

TEST(compose_wav, ChannelsAreAveragedAndWidthsScaled) {
  std::string error;
  // Two stereo frames: the first has opposite values that average to 0, the second the largest
  // value on both sides, which falls just short of 1.0, hence the wider tolerance.
  const auto w16 = decode_wav(wav_bytes(16, 2, {16384, -16384, 32767, 32767}), error);
  ASSERT_TRUE(w16.has_value()) << error;
  EXPECT_EQ(w16->rate, 11025u);
  ASSERT_EQ(w16->signal.size(), 2u);
  EXPECT_NEAR(w16->signal[0], 0.0, 1e-9);
  EXPECT_NEAR(w16->signal[1], 1.0, 1e-4);
  const auto w8 = decode_wav(wav_bytes(8, 1, {128, 255, 0}), error);
  ASSERT_TRUE(w8.has_value()) << error;
  EXPECT_NEAR(w8->signal[0], 0.0, 1e-9);  // 8-bit WAVE data is unsigned
  EXPECT_NEAR(w8->signal[2], -1.0, 1e-9);
}

TEST(compose_wav, BrokenFilesAreRefusedWithAReason) {
  struct Case {
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<uint8_t> truncated = wav_bytes(16, 1, {1, 2, 3});
  // Three 16-bit values are 6 bytes of data; the head still says 6, but 2 are left.
  truncated.resize(truncated.size() - 4);  // the data chunk now claims more than the file has
  std::vector<uint8_t> float_format = wav_bytes(32, 1, {0});
  // Byte 20 is the low byte of the format tag, after 12 bytes of RIFF head and 8 of chunk head.
  float_format[20] = 3;  // IEEE float
  const Case cases[] = {{{}, "not a RIFF WAVE"},
                        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF WAVE"},
                        {truncated, "past the end"},
                        {float_format, "only PCM"}};
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(decode_wav(c.bytes, error).has_value());
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(compose_wav, AWavInstrumentTakesItsRateLoopAndFade) {
  const fs::path dir = fs::temp_directory_path() / "mp64-compose-wav-test";
  fs::create_directories(dir);
  std::vector<int> ramp;
  // A sawtooth from -20000 to 19000, ten times over. Its last value is 19000, far from silence, so
  // a final byte of 128 below can come only from the fade.
  for (int i = 0; i < 400; ++i) ramp.push_back((i % 40 - 20) * 1000);
  const std::vector<uint8_t> bytes = wav_bytes(16, 1, ramp, 16000);
  std::ofstream(dir / "ramp.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const std::string head = "channels 1\ninstrument 1 \"W\" wav file=ramp.wav";
  const std::string tail = "\npattern p\nend\norder p\n";
  // The song itself is not written to disk; this name serves for errors, and the WAV file is found
  // through dir.
  const std::string file = (dir / "s.mus").string();
  const s3m::Sample looped =
      build_module(parse_song(head + " loop=100-300" + tail, file), dir).instruments[0];
  EXPECT_EQ(looped.c2spd, 16000u);
  EXPECT_TRUE(looped.looped);
  EXPECT_EQ(looped.loop_begin, 100u);
  EXPECT_EQ(looped.loop_end, 300u);
  // The loop's end is exclusive, and the 100 frames after it are dropped because they would not be
  // played.
  EXPECT_EQ(looped.data.size(), 300u);
  const s3m::Sample plain = build_module(parse_song(head + tail, file), dir).instruments[0];
  EXPECT_EQ(plain.data.size(), 400u);
  EXPECT_EQ(plain.data.back(), 128);
  try {
    // The end, 500, lies past the 400 frames; the start alone would fit.
    build_module(parse_song(head + " loop=300-500" + tail, file), dir);
    ADD_FAILURE() << "a loop past the end was taken";
  } catch (const ComposeError& e) {
    EXPECT_EQ(e.at.line, 2);
    EXPECT_NE(e.message.find("inside the file's 400 frames"), std::string::npos) << e.what();
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace compose
