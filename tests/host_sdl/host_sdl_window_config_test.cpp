// SPDX-License-Identifier: MIT
// The remembered window settings: where they live, what a broken file gives,
// and a save that reads back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/sdl/window_config.h"

namespace {

using host::ScaleMode;
using host::WindowConfig;

// Each text is parsed from scratch and the whole result is compared, so a rejected line must also
// leave the other fields alone. The expected values are positional: width, height, full screen,
// scale, volume, mute. Fields left out of a row take their defaults, and the rows show 960 x 720
// in a window for the first three. Zero is a valid volume and 101 is not.
TEST(host_sdl_window_config, ParsesItsOwnLinesAndIgnoresTheRest) {
  struct Case {
    const char* text;
    WindowConfig want;
  };
  const Case cases[] = {
      {"width=1280\nheight=960\nfullscreen=1\n", {1280, 960, true}},
      {"  width = 800 \r\nheight=600\r\n", {800, 600, false}},
      {"fullscreen=1", {960, 720, true}},
      {"", {}},
      {"width=12\nheight=99999999\n", {}},                // out of range
      {"width=800x\nheight=-600\nfullscreen=yes\n", {}},  // not numbers
      {"width=99999999999999999999\n", {}},               // overflows
      {"garbage\n=\nwidth\n[window]\n", {}},
      {"width=1024\nwidth=abc\n", {1024, 720, false}},  // a later broken line keeps the good one
      {"scale=integer\nvolume=40\nmute=1\n", {960, 720, false, ScaleMode::Integer, 40, true}},
      {"scale=smooth\nvolume=0\n", {960, 720, false, ScaleMode::Smooth, 0, false}},
      {"scale=blurry\nvolume=101\nmute=2\n", {}},  // unknown mode, out of range
      {"volume=-5\nvolume=5x\nscale=\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(host::parse_window_config(c.text), c.want) << c.text;
}

TEST(host_sdl_window_config, SaveThenLoadCreatingTheFolder) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto dir =
      std::filesystem::temp_directory_path() / ("host_sdl_cfg_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since the first load below
  // depends on the file being missing.
  std::filesystem::remove_all(dir);
  // Neither the folder nor its mp64 subfolder exists yet, so saving has to create both levels.
  const std::string path = (dir / "mp64" / "window.conf").string();
  EXPECT_EQ(host::load_window_config(path), WindowConfig{});  // missing: the defaults
  // Size and full screen differ from their defaults, so a field lost in saving or loading cannot
  // go unnoticed.
  const WindowConfig c{1111, 777, true, ScaleMode::Smooth, 30, true};
  ASSERT_TRUE(host::save_window_config(path, c));
  EXPECT_EQ(host::load_window_config(path), c);
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  std::filesystem::remove_all(dir);
}

TEST(host_sdl_window_config, PathFollowsXdgThenHome) {
  const char* old_xdg = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  // Copies are needed because setenv and unsetenv may invalidate the pointers from getenv.
  // Afterwards the old pointers are only tested for null, to tell an unset variable from an empty
  // one.
  std::string saved_xdg = old_xdg ? old_xdg : "", saved_home = old_home ? old_home : "";
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    const char* want;
  };
  const Case cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/mp64/window.conf"},
      {nullptr, "/home/u", "/home/u/.config/mp64/window.conf"},
      {"relative", "/home/u", "/home/u/.config/mp64/window.conf"},
      {"", "/home/u", "/home/u/.config/mp64/window.conf"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    // Null cannot be passed to setenv, so an unset variable needs its own branch.
    if (c.xdg)
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    if (c.home)
      ::setenv("HOME", c.home, 1);
    else
      ::unsetenv("HOME");
    // An EXPECT lets the loop go on after a mismatch, so the code that restores the environment is
    // still reached.
    EXPECT_EQ(host::window_config_path(), c.want);
  }
  if (old_xdg)
    ::setenv("XDG_CONFIG_HOME", saved_xdg.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
  if (old_home)
    ::setenv("HOME", saved_home.c_str(), 1);
  else
    ::unsetenv("HOME");
}

}  // namespace
