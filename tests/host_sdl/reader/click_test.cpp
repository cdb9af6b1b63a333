// SPDX-License-Identifier: MIT
// The reader itself in the window on a private X server: a click pressed and
// released within one input pump (a touchpad tap, xdotool click) on a
// contents entry opens it. Real time: about twelve seconds.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/program.h"
#include "data/issue_data.h"
#include "frame/entry.h"
#include "host/common/run_program.h"
#include "host/common/run_reader.h"
#include "host/sdl/sdl_host.h"
#include "pc/standard_pc.h"
#include "tests/host_sdl/xvfb_display.h"
#include "tests/pc_services/temp_dir.h"

namespace {

void reader(pc::Machine& m) {
  Program p(m, data::linked_issue());
  frame::program_entry(p);
}

void push(const SDL_Event& e) {
  SDL_Event copy = e;
  SDL_PushEvent(&copy);
}

void press(SDL_Scancode code, const char* text) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = code;
  push(e);
  if (text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, text, sizeof t.text.text);
    push(t);
  }
  e.type = SDL_KEYUP;
  push(e);
}

void pause_for(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

TEST(host_sdl_reader, AZeroMillisecondClickOpensAContentsEntry) {
  static testing_support::TestDisplay display;
  if (!display.available()) GTEST_SKIP() << display.reason();
  testing_support::TempDir dir;
  // The program reads its issue from its own file in the DOS folder.
  std::filesystem::copy_file(std::string(MP64_TEST_BIN_DIR) + "/MP#64.EXE", dir.file("MP#64.EXE"));
  // The first-run questions answered headless (music yes, VESA), so the
  // window's run starts at the title pictures.
  dir.write("setup.script", "wait 30\nkey i\nwait 10\nkey 1\nwait 30\nquit\n");
  ASSERT_EQ(host::run_reader(
                {"--dos-dir", dir.path(), "--card", "none", "--script", dir.file("setup.script")},
                dir.file("MP#64.EXE"), reader),
            0);
  ASSERT_TRUE(std::filesystem::exists(dir.file("MP#64.CFG")));

  pc::MachineConfig config;
  config.dos_dir = dir.path();
  config.card = pc::CardKind::None;
  auto m = pc::make_standard_pc(config);
  host::SdlOptions options;
  options.remember = false;
  options.sound = false;
  auto window = host::make_sdl_host(*m, options);
  ASSERT_NE(window, nullptr);
  auto& h = static_cast<host::SdlHost&>(*window);

  // The user's side: the titles away, a tap on the first entry, then Esc. An
  // article goes back to the contents on Esc; the contents would quit. So
  // the program still runs when the window is closed only if the tap opened
  // the entry.
  std::atomic<bool> closed_by_test{false};
  std::thread user([&] {
    // A key skips a title picture; one that comes before its picture is
    // flushed, and the contents page ignores the space bar: four presses
    // bring the contents up however long a loaded machine takes to start.
    for (int i = 0; i < 4; ++i) {
      pause_for(1500);
      press(SDL_SCANCODE_SPACE, " ");
    }
    pause_for(1500);
    const host::Point at = host::window_point_of(h.video().picture_area(), 400, 171);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.x = at.x;
    b.button.y = at.y;
    push(b);
    b.type = SDL_MOUSEBUTTONUP;
    push(b);  // the same instant
    pause_for(2500);
    press(SDL_SCANCODE_ESCAPE, nullptr);
    pause_for(1500);
    closed_by_test = true;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = h.video().window_id();
    push(close);
  });
  const int code = host::run_program(*m, *window, reader);
  const bool still_running = closed_by_test;
  user.join();
  m->set_host(nullptr);
  window.reset();
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(still_running) << "the program ended on Esc: the tap did not open the entry";
}

}  // namespace
