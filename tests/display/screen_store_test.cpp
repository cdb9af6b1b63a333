// SPDX-License-Identifier: MIT
// The interface screen stored in extended memory and put back whole or down to
// the button bar, with a real archive stream decoded by load_picture.
#include "display/screen_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/xms.h"
#include "dcl/implode.h"
#include "display/palette.h"
#include "display/window_walk.h"
#include "frame/frame.h"
#include "pc/video/vga.h"
#include "tests/display/display_rig.h"

namespace display_test {
namespace {

using display::kFrameBytes;

// A 640 x 480 PCX of the frame pattern, its palette after the 0Ch marker.
std::vector<uint8_t> interface_pcx(const std::vector<uint8_t>& pixels,
                                   const std::vector<uint8_t>& palette) {
  // The header is 128 bytes, zero except for the fields set here. The two bytes at 12 and 13 are
  // one little-endian word, 0x0280.
  std::vector<uint8_t> s(128, 0);
  s[0] = 0x0A;
  s[1] = 5;
  s[2] = 1;
  s[3] = 8;
  s[12] = 0x80;  // 640
  s[13] = 0x02;
  for (uint8_t v : pixels) {
    // In PCX run-length data a byte with both top bits set is a repeat count, so a pixel of 0xC0
    // or more needs a count of one before it: 0xC5 is stored as C1 C5, while 0x3F is stored as
    // itself. Without the prefix, 0xC5 would be read as "repeat the next byte five times".
    if (v >= 0xC0) s.push_back(0xC1);
    s.push_back(v);
  }
  s.push_back(0x0C);
  s.insert(s.end(), palette.begin(), palette.end());
  return s;
}

// The constructor writes the disk file and fills the issue's tables. A test then checks ready()
// and calls start(), which brings the machine to the point where the screen has been stored.
struct StoreRig {
  explicit StoreRig(RigOptions options, const std::string& dir_name) {
    dir = std::filesystem::path(testing::TempDir()) / dir_name;
    std::filesystem::create_directories(dir);
    options.dos_dir = dir.string();
    pixels = frame_pattern(kFrameBytes, 4);
    palette.resize(768);
    // The product wraps at 256, so entry 29 is 261 - 256 = 5. These are 8-bit PCX values; the DAC
    // holds them shifted right by two.
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = uint8_t(i * 9);
    const std::vector<uint8_t> pcx = interface_pcx(pixels, palette);
    const std::vector<uint8_t> archive = dcl::implode(pcx.data(), pcx.size());
    std::ofstream out(dir / "MP#64.EXE", std::ios::binary);
    const std::string image(100, 'x');  // the program's own load image
    out.write(image.data(), long(image.size()));
    out.write(reinterpret_cast<const char*>(archive.data()), long(archive.size()));
    // Closing flushes the file, so the whole stream is on disk before the rig is built on this
    // folder.
    out.close();
    rig = std::make_unique<Rig>(options);
    // The stream is the last thing in the file, so its start is its own length back from the end,
    // just after the 100 bytes of load image. The next entry, 0, is the end itself.
    rig->issue.block_table[0] = -int32_t(archive.size());
    rig->issue.block_table[1] = 0;
    // This differs from the picture's own palette (entry 0 is 63 here and 0 there), so a test can
    // tell which of the two is in the DAC.
    for (size_t i = 0; i < 768; ++i) rig->issue.main_palette[i] = uint8_t(63 - i % 64);
  }
  bool ready(std::string& why) {
    if (!rig->ready(why)) return false;
    if (rig->m->vector(0x21) == pc::FarPtr{}) {
      why = "the standard PC has no DOS yet";
      return false;
    }
    return true;
  }
  void start() {
    // The order matters: the store draws in the mode set here and needs the extended memory that
    // xms_init looks for.
    rig->enter_mode();
    xms_version = frame::xms_init(*rig->p);
    frame::store_interface_screen(*rig->p);
  }
  Program& p() { return *rig->p; }

  std::filesystem::path dir;
  std::vector<uint8_t> pixels, palette;
  std::unique_ptr<Rig> rig;
  uint16_t xms_version = 0;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test itself.
#define STORE_READY(s)                          \
  do {                                          \
    std::string why_;                           \
    if (!(s).ready(why_)) GTEST_SKIP() << why_; \
  } while (0)

TEST(ScreenStore, HoldsTheFrameBankByBank) {
  StoreRig s({1}, "store_offsets");
  STORE_READY(s);
  s.start();
  ASSERT_NE(s.p().display.screen_store_handle, frame::kNoXmsHandle);
  // The frame is cleared and the picture's own palette is loaded.
  const std::vector<uint8_t> cleared = s.rig->vram_range(0, 0x50000);
  EXPECT_TRUE(std::all_of(cleared.begin(), cleared.end(), [](uint8_t v) { return v == 0; }));
  std::array<uint8_t, 768> own;
  for (size_t i = 0; i < 768; ++i) own[i] = uint8_t(s.palette[i] >> 2);
  EXPECT_EQ(s.rig->m->find<pc::video::Vga>()->dac(), own);

  // Offsets 0 and 262,144 of the block hold frame bytes 0 and 262,144.
  for (uint32_t offset : {0u, 65536u, 262144u, 307184u}) {
    // Handle 0 makes the destination a real-mode far address, so the 16 bytes land at 3000:0000,
    // where the test can read them. Offset 307,184 checks the last 16 bytes of the 307,200-byte
    // frame.
    frame::XmsMove move;
    move.length = 16;
    move.source_handle = s.p().display.screen_store_handle;
    move.source_offset = offset;
    move.dest_handle = 0;
    move.dest_offset = frame::xms_far(0x3000, 0);
    frame::xms_move(s.p(), move);
    std::vector<uint8_t> got(16);
    s.rig->m->mem.read({0x3000, 0}, got.data(), 16);
    EXPECT_EQ(got, std::vector<uint8_t>(s.pixels.begin() + offset, s.pixels.begin() + offset + 16))
        << offset;
  }
}

TEST(ScreenStore, RestoreScreenPutsBackFrameAndMainPalette) {
  StoreRig s({3}, "store_restore");
  STORE_READY(s);
  s.start();
  // The store has left the frame cleared and the picture's palette loaded, and the fade works on
  // the DAC too, so both matches below must come from the restore.
  display::fade_out(s.p());
  display::restore_screen(s.p());
  EXPECT_EQ(s.rig->vram_range(0, kFrameBytes), s.pixels);
  EXPECT_EQ(s.rig->m->find<pc::video::Vga>()->dac(), s.p().issue.main_palette);
}

TEST(ScreenStore, UpperRestoreStopsAtRow415Column543) {
  StoreRig s({16}, "store_upper");
  STORE_READY(s);
  s.start();
  s.rig->fill_vram(0, 0x50000, 0xEE);
  display::restore_upper_screen(s.p());
  // The end is inclusive: 415 * 640 + 543 = 266,143, so 266,144 bytes come back, the last 4,000 of
  // them from bank 4. The rest must keep the 0xEE fill.
  const uint32_t last = display::linear_offset(543, 415);
  EXPECT_EQ(s.rig->vram_range(0, last + 1),
            std::vector<uint8_t>(s.pixels.begin(), s.pixels.begin() + last + 1));
  const std::vector<uint8_t> kept = s.rig->vram_range(last + 1, kFrameBytes - last - 1);
  EXPECT_TRUE(std::all_of(kept.begin(), kept.end(), [](uint8_t v) { return v == 0xEE; }));
}

// Without the 320 KB block the restores change nothing, and nothing fails.
class StoreWithoutBlock : public testing::TestWithParam<RigOptions> {};

TEST_P(StoreWithoutBlock, RestoresLeaveTheScreen) {
  StoreRig s(GetParam(),
             "store_no_block_" + std::to_string(GetParam().xms_kb) + (GetParam().xms ? "x" : "n"));
  STORE_READY(s);
  s.start();
  EXPECT_EQ(s.p().display.screen_store_handle, frame::kNoXmsHandle);
  // Only the case without a driver reports this version; with 256 KB the driver is there but the
  // block does not fit.
  if (!GetParam().xms) {
    EXPECT_EQ(s.xms_version, frame::kNoXmsDriver);
  }
  s.rig->fill_vram(0, 0x50000, 0xEE);
  display::restore_screen(s.p());
  display::restore_upper_screen(s.p());
  const std::vector<uint8_t> frame = s.rig->vram_range(0, 0x50000);
  EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](uint8_t v) { return v == 0xEE; }));
  // Freeing is also tried with the "no handle" value, as happens when no block was obtained.
  frame::xms_free(s.p(), s.p().display.screen_store_handle);
}

INSTANTIATE_TEST_SUITE_P(Cases, StoreWithoutBlock,
                         testing::Values(RigOptions{1, false}, RigOptions{1, true, 256}));

}  // namespace
}  // namespace display_test
