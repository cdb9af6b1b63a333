// SPDX-License-Identifier: MIT
// The window's own keys against the program's, the volume's scaling of both
// sample formats, where captures go, and the integer scaling's place.
#include <SDL2/SDL_keyboard.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "host/sdl/capture_folder.h"
#include "host/sdl/display_geometry.h"
#include "host/sdl/sound_volume.h"
#include "host/sdl/window_keys.h"
#include "tests/pc_services/temp_dir.h"

namespace {

using host::WindowAction;

// The modifiers have to fit, not merely include the right one: Ctrl+F5 takes a screenshot, but
// Ctrl+Shift+F5 goes to the program, and so does Ctrl+F11 although plain F11 is the window's.
// Pause is looser and also works with Alt held.
TEST(host_sdl_window_keys, WindowKeysLeaveTheProgramsKeysAlone) {
  struct Case {
    SDL_Scancode code;
    // An int because combining two KMOD values with | gives one. It is narrowed to SDL's 16-bit
    // modifier field in the call.
    int mod;
    std::optional<WindowAction> want;
  };
  const Case cases[] = {
      {SDL_SCANCODE_RETURN, KMOD_LALT, WindowAction::ToggleFullscreen},
      {SDL_SCANCODE_F11, KMOD_NONE, WindowAction::ToggleFullscreen},
      {SDL_SCANCODE_F5, KMOD_LCTRL, WindowAction::Screenshot},
      {SDL_SCANCODE_F6, KMOD_RCTRL, WindowAction::ToggleRecording},
      {SDL_SCANCODE_F7, KMOD_LCTRL, WindowAction::ToggleMute},
      {SDL_SCANCODE_F8, KMOD_LCTRL, WindowAction::VolumeDown},
      {SDL_SCANCODE_F9, KMOD_LCTRL, WindowAction::VolumeUp},
      {SDL_SCANCODE_PAUSE, KMOD_NONE, WindowAction::TogglePause},
      {SDL_SCANCODE_PAUSE, KMOD_LALT, WindowAction::TogglePause},
      {SDL_SCANCODE_F12, KMOD_LCTRL, WindowAction::TogglePause},
      {SDL_SCANCODE_S, KMOD_LCTRL | KMOD_LALT, WindowAction::NextScale},
      // The program's: function keys alone and with Shift or Alt, Esc, the
      // cursor keys, letters and their Ctrl or Alt forms, Enter.
      {SDL_SCANCODE_F1, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F2, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F3, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F5, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F10, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F12, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_F5, KMOD_LSHIFT, std::nullopt},
      {SDL_SCANCODE_F5, KMOD_LALT, std::nullopt},
      {SDL_SCANCODE_F5, KMOD_LCTRL | KMOD_LSHIFT, std::nullopt},
      {SDL_SCANCODE_F11, KMOD_LCTRL, std::nullopt},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_UP, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_RETURN, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_S, KMOD_NONE, std::nullopt},
      {SDL_SCANCODE_S, KMOD_LCTRL, std::nullopt},
      {SDL_SCANCODE_S, KMOD_LALT, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::window_action(c.code, uint16_t(c.mod)), c.want)
        << SDL_GetScancodeName(c.code) << " mod " << c.mod;
}

// 8-bit samples are unsigned around 128, so their distance from 128 is what gets scaled: at 50 %,
// 255 is 127 above, which becomes 63 and gives 191, and 200 gives 128 + 36 = 164.
TEST(host_sdl_window_keys, VolumeScalesAroundEachFormatsSilence) {
  uint8_t eight[] = {0, 128, 255, 200};
  host::scale_samples({22050, 1, 8}, eight, sizeof eight, 50);
  EXPECT_EQ(std::vector<uint8_t>(eight, eight + 4), (std::vector<uint8_t>{64, 128, 191, 164}));
  // -32768, 1000, 32767 and a cut-off byte.
  uint8_t sixteen[] = {0x00, 0x80, 0xE8, 0x03, 0xFF, 0x7F, 0x55};
  // The samples are signed and stored low byte first. At 10 %, -32768 becomes -3276 (F334h), 1000
  // becomes 100 (0064h) and 32767 becomes 3276 (0CCCh), each rounded toward zero. The lone seventh
  // byte is half a sample and must come back unchanged.
  host::scale_samples({44100, 2, 16}, sixteen, sizeof sixteen, 10);
  EXPECT_EQ(std::vector<uint8_t>(sixteen, sixteen + 7),
            (std::vector<uint8_t>{0x34, 0xF3, 0x64, 0x00, 0xCC, 0x0C, 0x55}));
  // Volume 0 must give 128 for both extremes; zero bytes would be the lowest level, not silence.
  uint8_t mute[] = {0, 255};
  host::scale_samples({22050, 1, 8}, mute, 2, 0);
  EXPECT_EQ(mute[0], 128);
  EXPECT_EQ(mute[1], 128);
}

TEST(host_sdl_window_keys, CapturesGoToThePicturesFolderElseBesideTheDosFolder) {
  testing_support::TempDir dir;
  // The DOS folder sits one level down, so that the expected fallback, its parent "games", is
  // still inside the temporary folder.
  const std::string dos = dir.file("games/mp64");
  std::filesystem::create_directories(dos);
  const char* old_pictures = std::getenv("XDG_PICTURES_DIR");
  const std::string saved = old_pictures ? old_pictures : "";
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  // The configuration path is then pointed into the temporary folder, so the user's own
  // user-dirs.dirs cannot decide the result.
  const std::string saved_config = old_config ? old_config : "";
  ::unsetenv("XDG_PICTURES_DIR");
  ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  EXPECT_EQ(host::capture_folder(dos), dir.file("games"));
  // A trailing slash must not count as a level of its own, or the captures would land inside the
  // DOS folder.
  EXPECT_EQ(host::capture_folder(dos + "/"), dir.file("games"));
  // The user's user-dirs.dirs, once its folder exists.
  std::filesystem::create_directories(dir.file("config"));
  // The stream is a temporary, so the file is closed and its text written out before the next call
  // reads it.
  std::ofstream(dir.file("config/user-dirs.dirs"))
      << "# comment\nXDG_PICTURES_DIR=\"" << dir.file("Bilder") << "\"\n";
  // The file now names a folder that does not exist, so the parent of the DOS folder is still the
  // answer.
  EXPECT_EQ(host::capture_folder(dos), dir.file("games"));
  std::filesystem::create_directories(dir.file("Bilder"));
  EXPECT_EQ(host::capture_folder(dos), dir.file("Bilder"));
  // The variable comes first; a relative one is not taken.
  ::setenv("XDG_PICTURES_DIR", dos.c_str(), 1);
  // Passing another DOS folder keeps the fallback, here the temporary folder itself, different
  // from the expected path, and user-dirs.dirs still names Bilder. Only the variable can give this
  // result.
  EXPECT_EQ(host::capture_folder(dir.file("x")), dos);
  ::setenv("XDG_PICTURES_DIR", "Pictures", 1);
  // Rejecting the relative value leads to the next source, user-dirs.dirs, and not straight to the
  // fallback.
  EXPECT_EQ(host::capture_folder(dos), dir.file("Bilder"));

  std::ofstream(dir.file("games/mp64_0001.png")) << "x";
  // Numbers are counted separately for each extension: 0001 is taken for png, while wav starts at
  // 0001.
  EXPECT_EQ(host::next_capture_name(dir.file("games"), "png"), dir.file("games/mp64_0002.png"));
  EXPECT_EQ(host::next_capture_name(dir.file("games"), "wav"), dir.file("games/mp64_0001.wav"));

  // Put back so that later tests in this process see the environment as it was, with unset kept
  // apart from empty.
  if (old_pictures)
    ::setenv("XDG_PICTURES_DIR", saved.c_str(), 1);
  else
    ::unsetenv("XDG_PICTURES_DIR");
  if (old_config)
    ::setenv("XDG_CONFIG_HOME", saved_config.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

// The factor is the smaller of the two whole quotients. For 640 x 480 in 1920 x 1080 they are 3
// and 2, so the picture is 1280 x 960, with margins of (1920 - 1280) / 2 = 320 and (1080 - 960) /
// 2 = 60. For 720 x 400 in 1000 x 1000 the width allows only 1, although the height would allow 2.
TEST(host_sdl_window_keys, IntegerPlaceIsTheLargestWholeFactorCentred) {
  EXPECT_EQ(host::integer_rect(640, 480, 960, 720), (host::Rect{160, 120, 640, 480}));
  EXPECT_EQ(host::integer_rect(640, 480, 1920, 1080), (host::Rect{320, 60, 1280, 960}));
  EXPECT_EQ(host::integer_rect(320, 200, 960, 720), (host::Rect{0, 60, 960, 600}));
  EXPECT_EQ(host::integer_rect(720, 400, 1000, 1000), (host::Rect{140, 300, 720, 400}));
  EXPECT_EQ(host::integer_rect(640, 480, 639, 2000), (host::Rect{}));  // too small: none
  // A frame without width must give the empty rectangle, not a division by zero.
  EXPECT_EQ(host::integer_rect(0, 480, 960, 720), (host::Rect{}));
}

}  // namespace
