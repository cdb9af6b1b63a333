// SPDX-License-Identifier: MIT
// Whole headless runs: a tiny program driven by a script, its shot, its trace
// and its exit code; the ends of a run (script end, quit, time limit, the
// program's own end) and the refusals before a run starts.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/common/run_reader.h"
#include "tests/host_headless/tiny_program.h"
#include "tests/pc_services/temp_dir.h"

namespace {

using testing_support::TempDir;

struct Png {
  int width = 0, height = 0, colour_type = -1;
  std::vector<uint8_t> pixels;  // one byte a pixel (indexed 8-bit files)
};

Png read_png(const std::string& path) {
  Png out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  out.width = int(image.width);
  out.height = int(image.height);
  out.colour_type = (image.format & PNG_FORMAT_FLAG_COLORMAP) ? 3 : 2;
  // The file's own indices: read as a colour-mapped image keeps them.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> colormap(256 * 3);
  out.pixels.resize(size_t(out.width) * out.height);
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, colormap.data()))
    out.pixels.clear();
  return out;
}

std::vector<std::string> lines_of(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

class host_headless_run : public ::testing::Test {
 protected:
  int run(const std::vector<std::string>& args) {
    return host::run_reader(args, dir.file("MP#64.EXE"), testing_support::tiny_program);
  }
  std::string script(const std::string& text) {
    dir.write("run.txt", text);
    return dir.file("run.txt");
  }
  TempDir dir;
};

TEST_F(host_headless_run, ScriptedRunShowsTheStringAndTracesTheCalls) {
  int code = run({"--script", script("wait 5\nshot hello.png\nwait 2\nkey A\nwait 60\nquit\n"),
                  "--out-dir", dir.path(), "--trace", dir.file("trace.txt")});
  EXPECT_EQ(code, 'A') << "the program ends itself with the key's character";

  Png png = read_png(dir.file("hello.png"));
  ASSERT_EQ(png.width, 640);
  ASSERT_EQ(png.height, 480);
  EXPECT_EQ(png.colour_type, 3) << "an indexed picture in mode 12h";
  // 307,200 pixels stored would be over 300 KB; a mostly black screen
  // compresses to a few.
  EXPECT_LT(std::filesystem::file_size(dir.file("hello.png")), 20000u) << "zlib-compressed";
  ASSERT_FALSE(png.pixels.empty());
  // The string's cells: 8 x 16 pixels each at row 5, column 4.
  const int x0 = testing_support::kTinyColumn * 8, y0 = testing_support::kTinyRow * 16;
  const int x1 = x0 + int(sizeof testing_support::kTinyText - 1) * 8, y1 = y0 + 16;
  int lit_inside = 0, lit_outside = 0;
  for (int y = 0; y < png.height; ++y)
    for (int x = 0; x < png.width; ++x) {
      bool lit = png.pixels[size_t(y) * png.width + x] != 0;
      bool inside = x >= x0 && x < x1 && y >= y0 && y < y1;
      (inside ? lit_inside : lit_outside) += lit;
    }
  EXPECT_GT(lit_inside, 200) << "the glyphs are drawn";
  // DOS's "ok" went through the teletype too, at the cursor after the string.
  EXPECT_LT(lit_outside, 16 * 16) << "nothing else but the console's two characters";

  std::vector<std::string> dos;
  for (const std::string& l : lines_of(dir.file("trace.txt")))
    if (l.rfind("int 21", 0) == 0 || l.rfind("int 16", 0) == 0) dos.push_back(l);
  const std::vector<std::string> want = {"int 21 ah=09 \"ok\"", "int 16 ah=00 -> 1e41",
                                         "int 21 ah=4c al=41"};
  EXPECT_EQ(dos, want);
}

TEST_F(host_headless_run, EndsOfARun) {
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    const char* script;
    int code;
  } cases[] = {
      {"quit switches off", {}, "wait 2\nquit\nkey A\n", 0},
      {"the end of the script acts as quit", {}, "wait 2\n", 0},
      {"the program's return code", {}, "key Esc\nwait 10\n", 0x1B},
      {"time limit", {"--time-limit", "1"}, "wait 2s\nkey A\n", host::kExitTimeLimit},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.extra;
    args.push_back("--script");
    args.push_back(script(c.script));
    EXPECT_EQ(run(args), c.code) << c.name;
  }
}

TEST_F(host_headless_run, RefusalsBeforeTheRun) {
  EXPECT_EQ(run({"--script", script("wait 1\nfly away\n")}), host::kExitUsage);
  EXPECT_EQ(run({"--script", dir.file("missing.txt")}), host::kExitUsage);
  EXPECT_EQ(run({"--bogus"}), host::kExitUsage);
  EXPECT_EQ(run({"--trace", dir.file("no/such/folder/t.txt"), "--script", script("quit\n")}),
            host::kExitUsage);
  EXPECT_EQ(run({"--version"}), 0);
}

TEST_F(host_headless_run, ShotsGoToTheOutDirectory) {
  std::filesystem::create_directory(dir.file("shots"));
  EXPECT_EQ(run({"--out-dir", dir.file("shots"), "--script", script("wait 3\nshot a.png\nquit\n")}),
            0);
  EXPECT_TRUE(std::filesystem::exists(dir.file("shots/a.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.png")));
}

TEST_F(host_headless_run, DosDirectoryDefaultsToTheExecutablesFolder) {
  // The tiny program opens nothing; the machine's DOS directory shows in a
  // second program that does.
  dir.write("MP#64.EXE", "MZ");
  int code =
      host::run_reader({"--script", script("quit\n")}, dir.file("MP#64.EXE"), [](pc::Machine& m) {
        m.mem.write({0x1000, 0x100}, "MP#64.EXE", 10);
        pc::Regs r;
        r.ax = 0x3D00;
        r.ds = 0x1000;
        r.dx = 0x100;
        m.intr(0x21, r);
        r.ax = uint16_t(0x4C00 | (r.cf ? 1 : 0));
        m.intr(0x21, r);
      });
  EXPECT_EQ(code, 0) << "MP#64.EXE opened in the executable's folder";
}

}  // namespace
