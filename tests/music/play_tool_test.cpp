// SPDX-License-Identifier: MIT
// mp64play end to end: a module with speed, tempo, loop, delay, break and jump
// effects gives the row order and frames of the player's course.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/s3m/s3m_writer.h"

namespace {

using s3m::effect;

namespace fs = std::filesystem;

struct Folder {
  fs::path path;
  Folder() {
    std::string tmpl = (fs::temp_directory_path() / "mp64-play-test-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

s3m::Module course_module() {
  s3m::Module m;
  m.channels = s3m::Module::default_channels(1);
  m.patterns.resize(3);
  m.orders = {0, 1, 254, 2, 255};
  m.patterns[0].cells = {{.row = 0, .effect = effect('A'), .info = 3},
                         {.row = 2, .effect = effect('T'), .info = 150},
                         {.row = 4, .effect = effect('S'), .info = 0xB0},
                         {.row = 5, .effect = effect('S'), .info = 0xB1},
                         {.row = 6, .effect = effect('S'), .info = 0xE1},
                         {.row = 7, .effect = effect('C'), .info = 0x02}};
  m.patterns[1].cells = {{.row = 2, .effect = effect('B'), .info = 3}};
  m.patterns[2].cells = {{.row = 0, .effect = effect('T'), .info = 125},
                         {.row = 1, .effect = effect('C'), .info = 0x00}};
  return m;
}

int run(const std::string& args) {
  std::string command = std::string(MP64PLAY) + " " + args + " 2>/dev/null";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(music_play_tool, LogsTheRowsOfTheCourse) {
  Folder f;
  const fs::path module = f.path / "course.s3m";
  const fs::path log = f.path / "rows.txt";
  const std::vector<uint8_t> bytes = s3m::write_s3m(course_module());
  std::ofstream(module, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_EQ(run(module.string() + " --card none --seconds 1 --log-rows " + log.string()), 0);

  std::ifstream in(log);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // ORDER PATTERN ROW FRAME. Speed 3 from row 0 (441 frames a tick), tempo 150
  // from row 2 (367), the loop 4-5 twice, row 6 held one row more, C02 to row
  // 2 of the next order, B03 past the marker to order 3, tempo 125, C00 past
  // the end of the song to order 0.
  const std::vector<std::string> expected = {
      "0 0 0 0",     "0 0 1 1323",  "0 0 2 2646",  "0 0 3 3747",  "0 0 4 4848",
      "0 0 5 5949",  "0 0 4 7050",  "0 0 5 8151",  "0 0 6 9252",  "0 0 7 11454",
      "1 1 2 12555", "3 2 0 13656", "3 2 1 14979", "0 0 0 16302", "0 0 1 17625"};
  ASSERT_GE(lines.size(), expected.size());
  lines.resize(expected.size());
  EXPECT_EQ(lines, expected);
}

// The card starts before the module: a Sound Blaster's first block and its
// repeat at the first interrupt play the silent lower half, and the first row
// sounds once, from the third block on.
TEST(music_play_tool, SoundBlasterStartsWithTwoSilentBlocks) {
  struct Case {
    const char* card;
    size_t block_bytes;  // one block: 1023 frames in mono, 511 in stereo
    size_t channels;
  };
  for (const Case c : {Case{"sb", 1023, 1}, Case{"sbpro", 1022, 2}}) {
    SCOPED_TRACE(c.card);
    Folder f;
    s3m::Module m;
    m.channels = s3m::Module::default_channels(1);
    s3m::Sample s;
    s.data = s3m::square_wave(400, 16);  // about one block long at the note's rate
    m.instruments.push_back(s);
    m.patterns.resize(1);
    m.patterns[0].cells = {{.row = 0, .note = s3m::note(4, 0), .instrument = 1}};
    m.orders = {0};
    const fs::path module = f.path / "click.s3m", wav = f.path / "out.wav";
    const std::vector<uint8_t> bytes = s3m::write_s3m(m);
    std::ofstream(module, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(run(module.string() + " --card " + c.card + " --seconds 1 --wav " + wav.string()), 0);
    std::ifstream in(wav, std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(file.size(), 44 + 6 * c.block_bytes);
    auto loud = [&](size_t from, size_t to) {
      size_t n = 0;
      for (size_t i = 44 + from; i < std::min(44 + to, file.size()); ++i)
        n += std::abs(int(uint8_t(file[i])) - 128) > 4;
      return n;
    };
    // The file starts at the machine's time 0; the card starts after the
    // player's processor timing, so its first block lies somewhere in the
    // silence before the row: at least two blocks of it come first.
    size_t first = 44;
    while (first < file.size() && std::abs(int(uint8_t(file[first])) - 128) <= 4) ++first;
    ASSERT_LT(first, file.size()) << "the row never sounds";
    EXPECT_GE(first - 44, 2 * c.block_bytes) << "the first block and its repeat: silence";
    // 400 bytes at the note's 8,362 Hz last 1,040 frames at the card's 21,739 Hz.
    EXPECT_LT(loud(0, file.size()), 1040 * c.channels * 6 / 5) << "the row sounds once";
  }
}

TEST(music_play_tool, RefusesWhatItCannotDo) {
  Folder f;
  const fs::path module = f.path / "course.s3m";
  const std::vector<uint8_t> bytes = s3m::write_s3m(course_module());
  std::ofstream(module, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  EXPECT_EQ(run(module.string() + " --wav " + (f.path / "out.wav").string()), 2);
  EXPECT_EQ(run(module.string() + " --card opl"), 2);
  EXPECT_EQ(run((f.path / "missing.s3m").string()), 1);
}

}  // namespace

namespace {

// A WAV that cannot be written whole: exit 1 with a message, and no file
// (cut or with a header saying 0 bytes) is left behind.
TEST(music_play_tool, WavThatCannotBeWrittenFailsLoudlyAndLeavesNothing) {
  Folder f;
  const fs::path module = f.path / "course.s3m";
  const std::vector<uint8_t> bytes = s3m::write_s3m(course_module());
  std::ofstream(module, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  struct Case {
    const char* name;
    std::string wav;
  } cases[] = {
      {"folder missing", (f.path / "none/x.wav").string()},
      {"a folder", f.path.string()},
      {"full disk", "/dev/full"},
  };
  for (const Case& c : cases) {
    const std::string err = (f.path / "err.txt").string();
    const std::string command = std::string(MP64PLAY) + " " + module.string() +
                                " --card sb --seconds 1 --wav " + c.wav + " 2>" + err;
    const int status = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1) << c.name;
    std::ifstream in(err);
    const std::string said{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(said.find("mp64play: cannot"), std::string::npos) << c.name << ": " << said;
  }
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(f.path)) left.push_back(e.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"course.s3m", "err.txt"}));

  // A good path: the file appears whole, with its sizes filled in.
  const fs::path wav = f.path / "out.wav";
  EXPECT_EQ(run(module.string() + " --card sb --seconds 1 --wav " + wav.string()), 0);
  EXPECT_GT(fs::file_size(wav), 44u + 10000u);
}

}  // namespace
