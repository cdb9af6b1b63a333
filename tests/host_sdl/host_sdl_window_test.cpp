// SPDX-License-Identifier: MIT
// The real window on a private X server: the picture the window shows is the
// machine's own (same indexed frame), a 320 x 200 mode fills the 4:3 area,
// keys and pointer moves sent through SDL and the X server reach the
// program, the program's own pointer moves move the host pointer, Alt+Enter
// and F11 belong to the window and are remembered, closing the window
// switches the machine off; the window's keys (a screenshot, pause) and a
// click pressed and released within one pump.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "host/sdl/sdl_host.h"
#include "host/sdl/shot_file.h"
#include "host/sdl/window_config.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/power.h"
#include "pc/standard_pc.h"
#include "pc/video/picture.h"
#include "pc/video/png_writer.h"
#include "pc/video/vga.h"
#include "tests/host_sdl/polling_program.h"
#include "tests/host_sdl/xvfb_display.h"
#include "tests/pc_services/temp_dir.h"

namespace {

using testing_support::PollingProgram;

// Colours to indices by the first palette entry of each colour, so frames
// that differ only in which of two equal entries a pixel names compare equal.
std::vector<uint8_t> indexed(const std::vector<uint8_t>& rgb,
                             const std::array<uint8_t, 768>& palette) {
  std::map<uint32_t, uint8_t> first;
  for (int i = 255; i >= 0; --i)
    first[uint32_t(palette[size_t(i) * 3]) << 16 | uint32_t(palette[size_t(i) * 3 + 1]) << 8 |
          palette[size_t(i) * 3 + 2]] = uint8_t(i);
  std::vector<uint8_t> out(rgb.size() / 3);
  for (size_t i = 0; i < out.size(); ++i) {
    auto it =
        first.find(uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2]);
    out[i] = it == first.end() ? 0xEE : it->second;  // 0xEE: a colour the palette lacks
  }
  return out;
}

SDL_Event key_event(Uint32 type, SDL_Scancode code, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = code;
  e.key.keysym.mod = mod;
  return e;
}
void push_key(SDL_Scancode code, Uint16 mod = KMOD_NONE, const char* text = nullptr) {
  SDL_Event down = key_event(SDL_KEYDOWN, code, mod);
  SDL_PushEvent(&down);
  if (text) {
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, text, sizeof t.text.text);
    SDL_PushEvent(&t);
  }
  SDL_Event up = key_event(SDL_KEYUP, code, mod);
  SDL_PushEvent(&up);
}
void push_button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

class host_sdl_window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display().available()) GTEST_SKIP() << display().reason();
    pc::MachineConfig config;
    config.dos_dir = dir.path();
    config.card = pc::CardKind::None;
    m = pc::make_standard_pc(config);
  }
  void TearDown() override {
    if (m) m->set_host(nullptr);
    host.reset();
  }
  // Opens the window on the machine; remembers into the test's folder.
  host::SdlHost& open(bool remember = false, host::SdlOptions options = {}) {
    options.remember = remember;
    options.config_file = dir.file("window.conf");
    host = host::make_sdl_host(*m, options);
    EXPECT_NE(host, nullptr);
    if (!host) throw std::runtime_error("no window");
    m->set_host(host.get());
    return static_cast<host::SdlHost&>(*host);
  }
  // Runs the program until the machine is switched off; the exit code, or -1
  // when the program ended its process.
  int run(PollingProgram& p) {
    try {
      p.run();
    } catch (const pc::PowerOff& off) {
      return off.exit_code;
    } catch (const pc::ProcessEnd&) {
    }
    return -1;
  }
  pc::video::Vga& vga() { return *m->find<pc::video::Vga>(); }

  // Started by the first window test of the process, stopped at its exit.
  static testing_support::TestDisplay& display() {
    static testing_support::TestDisplay d;
    return d;
  }
  testing_support::TempDir dir;
  std::unique_ptr<pc::Machine> m;
  std::unique_ptr<pc::Host> host;
};

constexpr int kGiveUp = 300;  // passes (about 5 s) before a step counts as lost

TEST_F(host_sdl_window, ShowsTheMachinesFrameAndCarriesKeysAndTheMouse) {
  host::SdlHost& h = open();
  PollingProgram p(*m);
  p.draw_mode_12h();
  p.setup_mouse();
  pc::MouseDriver& mouse = *m->find<pc::MouseDriver>();
  int close_pass = 0;
  p.each_pass = [&](PollingProgram& self) {
    const host::Rect area = h.video().picture_area();
    switch (self.passes) {
      case 3: {
        // The window's own capture against the machine's picture.
        host::Capture shot = h.video().capture_picture();
        pc::video::Picture want = pc::video::render_picture(vga());
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);
        EXPECT_EQ(indexed(shot.rgb, want.palette),
                  indexed(pc::video::picture_rgb(want), want.palette));
        EXPECT_EQ(indexed(shot.rgb, want.palette)[size_t(250 * 640 + 200)], 4);  // the red block
        push_key(SDL_SCANCODE_DOWN);
        push_key(SDL_SCANCODE_X, KMOD_NONE, "x");
        push_key(SDL_SCANCODE_KP_7, KMOD_NUM, "7");
        push_key(SDL_SCANCODE_F10);
        push_key(SDL_SCANCODE_F11);  // the window's: full screen, not a key for the PC
        push_key(SDL_SCANCODE_F11);
        break;
      }
      case 12: {
        EXPECT_EQ(self.keys, (std::vector<uint16_t>{0x5000, 0x2D78, 0x4737, 0x4400}));
        // The host pointer moves through the X server to frame pixel (100, 50).
        host::Point at = host::window_point_of(area, 100, 50);
        SDL_WarpMouseInWindow(h.video().window(), at.x, at.y);
        break;
      }
      case 20: {
        EXPECT_EQ(self.mouse_x / 2, 100);
        EXPECT_EQ(self.mouse_y / 2, 50);
        host::Point at = host::window_point_of(area, 100, 50);
        push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y);
        break;
      }
      case 24: {
        EXPECT_EQ(self.buttons, 1);
        host::Point at = host::window_point_of(area, 100, 50);
        push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y);
        push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, at.x, at.y);
        break;
      }
      case 28:
        EXPECT_EQ(self.buttons, 2);  // a right click is a state of exactly 2
        // The program moves the pointer itself (an odd position).
        self.set_mouse(301, 77);
        break;
      case 36: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        EXPECT_EQ(host::frame_pixel_at(area, x, y), (host::Point{150, 38}));
        EXPECT_EQ(mouse.x(), 301);  // the warp's own motion left the program's value
        EXPECT_EQ(mouse.y(), 77);
        EXPECT_FALSE(h.video().fullscreen());  // F11 twice
        SDL_Event close{};
        close.type = SDL_WINDOWEVENT;
        close.window.event = SDL_WINDOWEVENT_CLOSE;
        close.window.windowID = h.video().window_id();
        SDL_PushEvent(&close);
        close_pass = self.passes;
        break;
      }
      default:
        if (self.passes > kGiveUp) {
          ADD_FAILURE() << "closing the window did not switch the machine off";
          self.m.power_off(99);
        }
    }
  };
  EXPECT_EQ(run(p), 0);
  EXPECT_GT(close_pass, 0);
  EXPECT_LE(p.passes, close_pass + 2);  // off at the next safe points, not later
  EXPECT_GT(h.video().frames_drawn(), 0u);
}

TEST_F(host_sdl_window, A320By200ModeFillsThe4By3Area) {
  host::SdlHost& h = open();
  PollingProgram p(*m);
  p.draw_mode_13h_quarters();
  host::Capture window;
  p.each_pass = [&](PollingProgram& self) {
    if (self.passes < 3) return;
    host::Capture shot = h.video().capture_picture();
    pc::video::Picture want = pc::video::render_picture(vga());
    EXPECT_EQ(shot.width, 320);
    EXPECT_EQ(indexed(shot.rgb, want.palette), indexed(pc::video::picture_rgb(want), want.palette));
    window = h.video().capture_window();
    self.m.power_off(0);
  };
  EXPECT_EQ(run(p), 0);
  ASSERT_EQ(window.width, 960);
  ASSERT_EQ(window.height, 720);
  // The quarters meet in the middle of the window: pixels are 3 wide and 3.6
  // tall, as a CRT shows 200 lines on a 4:3 tube; no blur away from the seam.
  auto colour = [&](int x, int y) {
    const size_t i = (size_t(y) * size_t(window.width) + size_t(x)) * 3;
    return std::array<int, 3>{window.rgb[i], window.rgb[i + 1], window.rgb[i + 2]};
  };
  using C = std::array<int, 3>;
  EXPECT_EQ(colour(10, 10), (C{255, 0, 0}));
  EXPECT_EQ(colour(477, 356), (C{255, 0, 0}));
  EXPECT_EQ(colour(483, 356), (C{0, 255, 0}));
  EXPECT_EQ(colour(477, 364), (C{0, 0, 255}));
  EXPECT_EQ(colour(483, 364), (C{255, 255, 0}));
  EXPECT_EQ(colour(959, 719), (C{255, 255, 0}));
}

TEST_F(host_sdl_window, FullScreenChoiceIsTheWindowsAndIsRemembered) {
  {
    host::SdlHost& h = open(/*remember=*/true);
    PollingProgram p(*m);
    p.draw_mode_12h();
    p.each_pass = [&](PollingProgram& self) {
      if (self.passes == 2) push_key(SDL_SCANCODE_RETURN, KMOD_LALT);
      if (self.passes == 8) {
        EXPECT_TRUE(h.video().fullscreen());
        EXPECT_TRUE(self.keys.empty());  // Alt+Enter is not a key of the PC
        self.m.power_off(0);
      }
    };
    EXPECT_EQ(run(p), 0);
    m->set_host(nullptr);
    host.reset();  // closes the window and writes the settings
  }
  host::WindowConfig saved = host::load_window_config(dir.file("window.conf"));
  EXPECT_TRUE(saved.fullscreen);
  EXPECT_EQ(saved.width, 960);  // the windowed size, not the screen's
  EXPECT_EQ(saved.height, 720);
  host::SdlHost& again = open(/*remember=*/true);
  EXPECT_TRUE(again.video().fullscreen());
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(host_sdl_window, ScreenshotKeyWritesTheHeadlessPngIntoThePicturesFolder) {
  const std::string pictures = dir.file("Pictures");
  std::filesystem::create_directory(pictures);
  ::setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
  open();
  PollingProgram p(*m);
  p.draw_mode_12h();
  std::string want;
  p.each_pass = [&](PollingProgram& self) {
    if (self.passes == 3) {
      want = [&] {
        auto png = pc::video::encode_png(pc::video::render_picture(vga()), host::zlib_deflate);
        return std::string(png.begin(), png.end());
      }();
      push_key(SDL_SCANCODE_F5, KMOD_LCTRL);
      push_key(SDL_SCANCODE_F5, KMOD_LCTRL);
    }
    if (self.passes == 10) self.m.power_off(0);
  };
  EXPECT_EQ(run(p), 0);
  ::unsetenv("XDG_PICTURES_DIR");
  EXPECT_TRUE(p.keys.empty()) << "Ctrl+F5 is the window's";
  ASSERT_FALSE(want.empty());
  EXPECT_EQ(file_bytes(pictures + "/mp64_0001.png"), want) << "the same PNG as a script's shot";
  EXPECT_EQ(file_bytes(pictures + "/mp64_0002.png"), want) << "a second press, a new name";
  EXPECT_LT(want.size(), 20000u);
}

TEST_F(host_sdl_window, PauseStopsTheMachinesClockAndSaysSoInTheTitle) {
  host::SdlHost& h = open();
  PollingProgram p(*m);
  p.draw_mode_12h();
  pc::Nanos paused_at = 0, resumed_at = 0;
  std::atomic<bool> saw_pause{false};
  std::string title_while_paused;
  std::thread resumer;
  p.each_pass = [&](PollingProgram& self) {
    if (self.passes == 3) {
      paused_at = self.m.now();
      push_key(SDL_SCANCODE_PAUSE);
      // The program does not run while paused: another thread looks and resumes.
      resumer = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        saw_pause = h.paused();
        title_while_paused = SDL_GetWindowTitle(h.video().window());
        push_key(SDL_SCANCODE_F12, KMOD_LCTRL);
      });
    }
    if (self.passes == 4) resumed_at = self.m.now();
    if (self.passes == 6) self.m.power_off(0);
    if (self.passes > kGiveUp) self.m.power_off(99);
  };
  EXPECT_EQ(run(p), 0);
  if (resumer.joinable()) resumer.join();
  EXPECT_TRUE(saw_pause);
  EXPECT_NE(title_while_paused.find("paused"), std::string::npos) << title_while_paused;
  EXPECT_EQ(std::string(SDL_GetWindowTitle(h.video().window())), "Murmur Post #64");
  // 400 ms went by on the wall; the machine's clock moved on by about one pass.
  EXPECT_LT(resumed_at - paused_at, 100 * pc::kMilli);
  EXPECT_TRUE(p.keys.empty());
}

TEST_F(host_sdl_window, AClickReleasedWithinOnePumpIsStillSeen) {
  host::SdlHost& h = open();
  PollingProgram p(*m);
  p.draw_mode_12h();
  p.setup_mouse();
  int pressed_seen = 0, released_after = 0;
  p.each_pass = [&](PollingProgram& self) {
    if (self.passes == 3) {
      const host::Point at = host::window_point_of(h.video().picture_area(), 200, 100);
      push_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, at.x, at.y);
      push_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, at.x, at.y);  // 0 ms later
    }
    if (self.passes > 3 && self.buttons == 1) ++pressed_seen;
    if (pressed_seen && self.buttons == 0 && !released_after) released_after = self.passes;
    if (self.passes == 20) self.m.power_off(0);
  };
  EXPECT_EQ(run(p), 0);
  EXPECT_GE(pressed_seen, 1) << "the press reached the program";
  EXPECT_GT(released_after, 0) << "and so did the release, after it";
}

TEST_F(host_sdl_window, IntegerScalingUsesWholeMultiplesAndTheMouseFollows) {
  host::SdlOptions options;
  options.scale = host::ScaleMode::Integer;
  host::SdlHost& h = open(/*remember=*/true, options);
  PollingProgram p(*m);
  p.draw_mode_12h();
  host::Rect area;
  p.each_pass = [&](PollingProgram& self) {
    if (self.passes == 3) {
      area = h.video().picture_area();
      push_key(SDL_SCANCODE_S, KMOD_LCTRL | KMOD_LALT);  // on to smooth
    }
    if (self.passes == 8) self.m.power_off(0);
  };
  EXPECT_EQ(run(p), 0);
  // 640 x 480 in 960 x 720: factor 1, centred.
  EXPECT_EQ(area, (host::Rect{160, 120, 640, 480}));
  EXPECT_EQ(h.video().scale(), host::ScaleMode::Smooth);
  EXPECT_EQ(h.video().picture_area(), (host::Rect{0, 0, 960, 720}));
  m->set_host(nullptr);
  host.reset();
  EXPECT_EQ(host::load_window_config(dir.file("window.conf")).scale, host::ScaleMode::Smooth);
}

TEST_F(host_sdl_window, RecordingKeepsTheCardsSamplesAndTheVolumeIsRemembered) {
  host::SdlOptions options;
  options.capture_dir = dir.path();
  host::SdlHost& h = open(/*remember=*/true, options);
  const pc::AudioFormat format{22050, 1, 8};
  const std::vector<uint8_t> samples = {0x80, 0xFF, 0x00, 0xC0};
  push_key(SDL_SCANCODE_F6, KMOD_LCTRL);  // start recording
  for (int i = 0; i < 3; ++i) push_key(SDL_SCANCODE_F8, KMOD_LCTRL);
  push_key(SDL_SCANCODE_F7, KMOD_LCTRL);  // mute
  h.pump(*m);
  EXPECT_TRUE(h.recording());
  EXPECT_EQ(h.volume(), 70);
  EXPECT_TRUE(h.muted());
  EXPECT_NE(std::string(SDL_GetWindowTitle(h.video().window())).find("recording"),
            std::string::npos);
  h.audio(format, samples.data(), samples.size());
  push_key(SDL_SCANCODE_F6, KMOD_LCTRL);  // stop
  h.pump(*m);
  EXPECT_FALSE(h.recording());
  // The file holds what the card played, whatever the volume.
  const std::string wav = file_bytes(dir.file("mp64_0001.wav"));
  ASSERT_EQ(wav.size(), 44u + samples.size());
  EXPECT_EQ(wav.substr(44), std::string(samples.begin(), samples.end()));
  m->set_host(nullptr);
  host.reset();
  const host::WindowConfig saved = host::load_window_config(dir.file("window.conf"));
  EXPECT_EQ(saved.volume, 70);
  EXPECT_TRUE(saved.mute);
}

}  // namespace
