// SPDX-License-Identifier: MIT
// The small fixture issue run headless: the interface picture as the screen
// store gives it back, a 640 x 480 picture and a 320 x 200 picture, each shot
// compared pixel by pixel and palette entry by palette entry with the decoded
// PCX files of the fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "display/video_mode.h"
#include "frame/frame_state.h"
#include "tests/e2e/dos_folder.h"
#include "tests/e2e/indexed_png.h"
#include "tests/e2e/pcx_file.h"
#include "tests/e2e/screen_match.h"

namespace {

using e2e::DecodedPcx;
using e2e::IndexedPng;
using e2e::Rect;
using e2e::Screen;

const std::string kFixture = MP64_SMALL_FIXTURE_DIR;

// Without a mouse no pointer covers the screen; the title pictures end by
// themselves. Entry 23 is the right column's only entry on the first page,
// entry 105 the only one on the last page.
constexpr char kScript[] =
    "wait 12s\n"
    "shot contents.png\n"
    "key Right\nwait 10\nkey Enter\nwait 2s\nshot wide.png\n"
    "key Space\nwait 2s\nshot after-wide.png\n"
    "key End\nwait 20\nkey Enter\nwait 2s\nshot small.png\n"
    "key Space\nwait 2s\nshot after-small.png\n"
    "quit\n";

std::array<uint8_t, 4096> fixture_font() {
  const std::string bytes = e2e::read_file(kFixture + "/tables/glyph_font.bin");
  std::array<uint8_t, 4096> font{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), font.size()), font.begin());
  return font;
}

// The interface with the contents header drawn over it in text colour 4: the
// title and the page number (shown page / last page).
Screen interface_with_header(const Screen& interface, const std::string& page_number) {
  const auto font = fixture_font();
  Screen s = e2e::with_text(interface, font, "Murmur Post #64       page", 260, 62, 8, 4);
  return e2e::with_text(s, font, page_number, 480, 62, 8, 4);
}

// One run for each adapter code with its stand-in chip: the configuration as
// the chooser writes it (the code and its 640 x 480 mode word), music off, the
// hidden third page unlocked (the small picture's entry lies on it).
class FixturePictures : public testing::TestWithParam<int> {};

TEST_P(FixturePictures, InterfaceFromTheScreenStoreAndBothPictureSizesEqualTheirPcxFiles) {
  const int code = GetParam();
  const uint16_t mode = display::kModeTable[size_t(code)].mode640x480;
  const std::string config = {char(code), '\x00', char(mode & 0xFF), char(mode >> 8),
                              char(frame::kHiddenPageUnlock)};
  const DecodedPcx interface = e2e::decode_pcx_file(kFixture + "/screens/interface.pcx");
  const DecodedPcx wide = e2e::decode_pcx_file(kFixture + "/pictures/wide.pcx");
  const DecodedPcx small = e2e::decode_pcx_file(kFixture + "/pictures/small.pcx");
  const std::string palette_file = e2e::read_file(kFixture + "/tables/main_palette.bin");
  ASSERT_EQ(palette_file.size(), 768u);
  const std::vector<uint8_t> main_palette =
      e2e::png_palette_of_dac(std::vector<uint8_t>(palette_file.begin(), palette_file.end()));
  ASSERT_EQ(small.screen.width, 320);
  ASSERT_EQ(small.screen.height, 200);

  e2e::DosFolder dos(MP64_SMALL_FIXTURE_BIN_DIR "/MP#64.EXE");
  dos.write("MP#64.CFG", config);
  ASSERT_EQ(dos.run(kScript, {"--no-mouse", "--card", "none", "--svga", std::to_string(code)}), 0)
      << dos.read("errors.txt");
  EXPECT_EQ(dos.read("MP#64.CFG"), config) << "a present configuration is not written again";

  // The contents page at start (restore_screen after the titles), after the
  // wide picture, and after the small one (back from mode 13h): everything
  // above the first text row and below row 415 is the interface picture and
  // the header, and the palette is MainPalette, not the picture's.
  struct ContentsShot {
    const char* file;
    const char* page_number;
  };
  for (const ContentsShot& c :
       {ContentsShot{"contents.png", "01/03"}, ContentsShot{"after-wide.png", "01/03"},
        ContentsShot{"after-small.png", "03/03"}}) {
    SCOPED_TRACE(c.file);
    std::string why;
    const IndexedPng shot = e2e::read_indexed_png(dos.path(c.file), &why);
    ASSERT_FALSE(shot.empty()) << why;
    const Screen expected = interface_with_header(interface.screen, c.page_number);
    EXPECT_EQ(e2e::difference(shot, expected, Rect{0, 0, 640, 100}), "") << "the header";
    EXPECT_EQ(e2e::difference(shot, expected, Rect{0, 416, 640, 480}), "") << "the button bar";
    EXPECT_EQ(shot.palette, main_palette);
  }

  struct PictureShot {
    const char* file;
    const DecodedPcx& pcx;
  };
  for (const PictureShot& p : {PictureShot{"wide.png", wide}, PictureShot{"small.png", small}}) {
    SCOPED_TRACE(p.file);
    std::string why;
    const IndexedPng shot = e2e::read_indexed_png(dos.path(p.file), &why);
    ASSERT_FALSE(shot.empty()) << why;
    EXPECT_EQ(e2e::difference(shot, p.pcx.screen, Rect{0, 0, 640, 480}), "");
    EXPECT_EQ(shot.palette, e2e::png_palette_of_dac(p.pcx.dac));
  }
}

INSTANTIATE_TEST_SUITE_P(e2e_fixture, FixturePictures,
                         testing::Range(0, int(display::kAdapterCount)),
                         [](const testing::TestParamInfo<int>& i) {
                           return "Adapter" + std::to_string(i.param);
                         });

}  // namespace
