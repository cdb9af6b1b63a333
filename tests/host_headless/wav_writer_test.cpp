// SPDX-License-Identifier: MIT
// The WAV file keeps the first format it got; its sizes are filled in at close.
#include "host/headless/wav_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/pc_services/temp_dir.h"

namespace {

// Each char goes through uint8_t first, since a signed one of 0x80 or more would spread its sign
// over the higher bytes. The top byte is widened before its shift to stay out of an int's sign
// bit. The caller makes sure that four bytes exist.
uint32_t le32(const std::string& s, size_t at) {
  return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16 |
         uint32_t(uint8_t(s[at + 3])) << 24;
}

TEST(host_wav, FirstFormatWinsAndSizesAreFilledIn) {
  testing_support::TempDir dir;
  host::WavWriter wav;
  ASSERT_TRUE(wav.open(dir.file("out.wav")));
  const uint8_t samples[6] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85};
  wav.write({22050, 2, 16}, samples, 4);
  wav.write({11025, 1, 8}, samples, 6);  // another format: not written
  wav.write({22050, 2, 16}, samples + 4, 2);
  // Bytes are counted, not samples or calls: the whole second write.
  EXPECT_EQ(wav.dropped_bytes(), 6u);
  wav.close();
  std::string f = dir.read("out.wav");
  // The 44-byte header and the 4 + 2 bytes accepted. Asserted, as the fixed offsets below need a
  // file this long.
  ASSERT_EQ(f.size(), 44u + 6);
  EXPECT_EQ(f.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 50 - 8 = 42.
  EXPECT_EQ(le32(f, 4), 36u + 6);
  EXPECT_EQ(le32(f, 24), 22050u);
  // Two channels of two bytes make 4 bytes a frame.
  EXPECT_EQ(le32(f, 28), 22050u * 4) << "bytes a second";
  EXPECT_EQ(uint8_t(f[22]), 2) << "channels";
  EXPECT_EQ(uint8_t(f[34]), 16) << "bits";
  EXPECT_EQ(le32(f, 40), 6u);
  EXPECT_EQ(f.substr(44), std::string("\x80\x81\x82\x83\x84\x85", 6));
}

TEST(host_wav, AppearsOnlyWhenClosedWholeAndFailuresAreReported) {
  testing_support::TempDir dir;
  const uint8_t samples[4] = {1, 2, 3, 4};
  {
    host::WavWriter wav;
    ASSERT_TRUE(wav.open(dir.file("cut.wav")));
    wav.write({22050, 1, 8}, samples, 4);
    EXPECT_FALSE(std::filesystem::exists(dir.file("cut.wav"))) << "not under its name yet";
  }  // dropped midway: a stopped run
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no file and no temporary";

  host::WavWriter full;
  // On Linux this device opens normally but refuses data for lack of space, so the failure has to
  // come out of close().
  ASSERT_TRUE(full.open("/dev/full"));  // a device is written as it is
  full.write({22050, 1, 8}, samples, 4);
  EXPECT_FALSE(full.close());
  EXPECT_NE(full.error().find("/dev/full"), std::string::npos) << full.error();

  host::WavWriter none;
  EXPECT_FALSE(none.open(dir.file("no/folder.wav")));
  EXPECT_NE(none.error().find("cannot write"), std::string::npos);
}

}  // namespace
