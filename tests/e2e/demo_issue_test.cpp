// SPDX-License-Identifier: MIT
// The demo issue as a user meets it: a first run in an empty DOS folder
// (setup dialog, titles, music), every article and picture of the contents
// opened from the contents page, then a second run of the same folder that
// goes straight to the titles and opens the hidden page's entries. The
// expected screens come from the kit's own output for the issue: the
// contents text, the font, the interface and the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

const std::string kSources = MP64_DEMO_SOURCES;
constexpr int kTextColour = 4;  // the colour cycle's first colour: nobody cycles here
constexpr int kLineBytes = 33;  // 31 characters, CR, LF

struct Entry {
  int number = 0;
  bool picture = false;
  std::string file;  // in the kit's output folder
};

// What the kit wrote for the demo issue.
struct DemoIssue {
  std::vector<Entry> entries;
  std::string contents;  // ContentsText
  std::array<uint8_t, 4096> font{};
  DecodedPcx interface;
  std::vector<uint8_t> main_palette;  // as the PNG palette shows it

  int pages() const { return int(contents.size() / kLineBytes) / 40; }
  std::string line(int entry) const { return contents.substr(size_t(entry) * kLineBytes, 31); }
};

DemoIssue read_demo_issue() {
  DemoIssue d;
  std::ifstream manifest(kSources + "/manifest.txt");
  for (std::string l; std::getline(manifest, l);) {
    std::istringstream words(l);
    std::string word, kind;
    Entry e;
    if (words >> word >> e.number >> kind >> e.file && word == "entry") {
      e.picture = kind == "picture";
      d.entries.push_back(e);
    }
  }
  d.contents = e2e::read_file(kSources + "/contents.txt");
  const std::string font = e2e::read_file(kSources + "/font.bin");
  std::copy_n(font.begin(), std::min(font.size(), d.font.size()), d.font.begin());
  d.interface = e2e::decode_pcx_file(kSources + "/interface.pcx");
  const std::string palette = e2e::read_file(kSources + "/main_palette.bin");
  d.main_palette = e2e::png_palette_of_dac(std::vector<uint8_t>(palette.begin(), palette.end()));
  return d;
}

std::string two_digits(int n) {
  return {char('0' + n / 10), char('0' + n % 10)};
}

// The script steps that open every entry of `page` in turn from its contents
// page: the pointer hovers over the entry's line (which moves the highlight
// there), Enter opens it, a shot, then Esc leaves an article and Space a
// picture. A shot of the contents page comes first, with the pointer parked
// right of the buttons, where it covers nothing the checks read.
std::string open_entries(const DemoIssue& d, int page) {
  std::string s = "mouse 600 440\nwait 3\nshot page-" + std::to_string(page) + ".png\n";
  for (const Entry& e : d.entries) {
    if (e.number / 40 != page) continue;
    const bool right = e.number % 40 >= 20;
    s += "mouse " + std::to_string(right ? 400 : 100) + " " +
         std::to_string(100 + 16 * (e.number % 20) + 6) + "\nwait 3\nkey Enter\nwait 1s\n";
    s += "shot entry-" + std::to_string(e.number) + ".png\n";
    s += e.picture ? "key Space\nwait 1s\n" : "key Esc\nwait 1s\n";
  }
  return s;
}

IndexedPng shot(const e2e::DosFolder& dos, const std::string& name) {
  std::string why;
  IndexedPng png = e2e::read_indexed_png(dos.path(name), &why);
  EXPECT_FALSE(png.empty()) << why;
  return png;
}

// A contents page: the header band is the interface with the title and the
// page number, and the palette is MainPalette.
void check_contents_page(const DemoIssue& d, const IndexedPng& png, int page, int last_page) {
  if (png.empty()) return;
  Screen header = e2e::with_text(d.interface.screen, d.font, "Murmur Post #64       page", 260, 62,
                                 8, kTextColour);
  header = e2e::with_text(header, d.font, two_digits(page + 1) + "/" + two_digits(last_page + 1),
                          480, 62, 8, kTextColour);
  EXPECT_EQ(e2e::difference(png, header, Rect{0, 0, 640, 100}), "");
  EXPECT_EQ(png.palette, d.main_palette);
}

// An opened entry: a picture equals its PCX file, pixels and palette; an
// article's first page has the entry's contents line as its header title and
// is not the contents page.
void check_entry(const DemoIssue& d, const Entry& e, const IndexedPng& png,
                 const IndexedPng& contents) {
  SCOPED_TRACE("entry " + std::to_string(e.number) + " (" + e.file + ")");
  if (png.empty()) return;
  if (e.picture) {
    const DecodedPcx pcx = e2e::decode_pcx_file(kSources + "/" + e.file);
    EXPECT_EQ(e2e::difference(png, pcx.screen, Rect{0, 0, 640, 480}), "");
    EXPECT_EQ(png.palette, e2e::png_palette_of_dac(pcx.dac));
    return;
  }
  const Screen titled =
      e2e::with_text(d.interface.screen, d.font, d.line(e.number), 125, 62, 9, kTextColour);
  EXPECT_EQ(e2e::difference(png, titled, Rect{125, 62, 125 + 31 * 9, 78}), "") << "the title";
  EXPECT_EQ(png.palette, d.main_palette);
  EXPECT_GT(e2e::count_differences(png, contents, Rect{0, 100, 640, 400}), 2000)
      << "the first page should not look like the contents";
}

TEST(e2e_demo, EveryEntryOpensAndTheSecondRunSkipsTheSetup) {
  const DemoIssue d = read_demo_issue();
  ASSERT_GE(d.pages(), 2);
  ASSERT_FALSE(d.entries.empty());
  const int hidden_page = d.pages() - 1;
  const DecodedPcx title1 = e2e::decode_pcx_file(kSources + "/title1.pcx");
  e2e::DosFolder dos(MP64_DEMO_BIN_DIR "/MP#64.EXE");

  // First run: the setup dialog (music yes, the VESA adapter), the titles run
  // out, then the reachable pages one by one through NextButton.
  std::string script = "wait 30\nshot setup.png\nkey i\nwait 10\nkey 1\nwait 15s\n";
  for (int page = 0; page < hidden_page; ++page) {
    if (page > 0) script += "click left 227 447\nwait 20\n";
    script += open_entries(d, page);
  }
  script += "key Esc\nwait 1s\n";
  ASSERT_EQ(dos.run(script), 0) << dos.read("errors.txt");

  const IndexedPng setup = shot(dos, "setup.png");
  if (!setup.empty()) {
    EXPECT_NE(e2e::difference(setup, title1.screen, Rect{0, 0, 640, 480}), "")
        << "the first run starts with the setup dialog, not the titles";
    EXPECT_LT(*std::max_element(setup.pixels.begin(), setup.pixels.end()), 16)
        << "the dialog is drawn in the 16-colour mode";
  }
  EXPECT_EQ(dos.read("MP#64.CFG"), std::string("\x01\x01\x02\x4F\x00", 5));
  EXPECT_EQ(dos.read("MP#64_1.S3M"), e2e::read_file(kSources + "/module1.s3m"));
  EXPECT_EQ(dos.read("MP#64_2.S3M"), e2e::read_file(kSources + "/module2.s3m"));
  for (int page = 0; page < hidden_page; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const IndexedPng contents = shot(dos, "page-" + std::to_string(page) + ".png");
    check_contents_page(d, contents, page, hidden_page - 1);
    for (const Entry& e : d.entries)
      if (e.number / 40 == page)
        check_entry(d, e, shot(dos, "entry-" + std::to_string(e.number) + ".png"), contents);
  }

  // Second run of the same folder, with the hidden page unlocked: no dialog,
  // the first title picture is up at once; End goes to the hidden page.
  std::string config = dos.read("MP#64.CFG");
  ASSERT_EQ(config.size(), 5u);
  config[4] = char(frame::kHiddenPageUnlock);
  dos.write("MP#64.CFG", config);
  ASSERT_EQ(dos.run("wait 30\nshot start.png\nwait 15s\nkey End\nwait 20\n" +
                    open_entries(d, hidden_page) + "key Esc\nwait 1s\n"),
            0)
      << dos.read("errors.txt");
  EXPECT_EQ(dos.read("MP#64.CFG"), config) << "the configuration is not written again";
  const IndexedPng start = shot(dos, "start.png");
  EXPECT_EQ(e2e::difference(start, title1.screen, Rect{0, 0, 640, 480}), "")
      << "the second run shows the first title picture, not the setup dialog";
  EXPECT_EQ(start.palette, e2e::png_palette_of_dac(title1.dac));
  const IndexedPng hidden = shot(dos, "page-" + std::to_string(hidden_page) + ".png");
  check_contents_page(d, hidden, hidden_page, hidden_page);
  int opened = 0;
  for (const Entry& e : d.entries)
    if (e.number / 40 == hidden_page) {
      check_entry(d, e, shot(dos, "entry-" + std::to_string(e.number) + ".png"), hidden);
      ++opened;
    }
  EXPECT_GT(opened, 0) << "the demo's hidden page has entries";
}

}  // namespace
