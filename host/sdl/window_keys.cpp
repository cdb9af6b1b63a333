// SPDX-License-Identifier: MIT
#include "host/sdl/window_keys.h"

#include <SDL2/SDL_keycode.h>

namespace host {

// Sorts a key press into one of the window's actions or nullopt, first by the keys with modifier
// rules of their own, then by the plain Ctrl chords. The KMOD masks cover the left and the right
// key alike, and lock keys in mod change nothing. No state is kept. The help text below is written
// by hand, so a key changed in the switches has to be changed there too.
std::optional<WindowAction> window_action(SDL_Scancode code, uint16_t mod) {
  const bool ctrl = (mod & KMOD_CTRL) != 0, alt = (mod & KMOD_ALT) != 0;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Only Alt is looked at, so Alt+Shift+Enter toggles as well.
      if (alt) return WindowAction::ToggleFullscreen;
      return std::nullopt;
    case SDL_SCANCODE_F11:
      if (!ctrl && !alt && !shift) return WindowAction::ToggleFullscreen;
      return std::nullopt;
    case SDL_SCANCODE_PAUSE: return WindowAction::TogglePause;
    default: break;
  }
  if (ctrl && alt && !shift && code == SDL_SCANCODE_S) return WindowAction::NextScale;
  // From here on Ctrl is held alone: Ctrl+Shift+F5 gives nullopt. Ctrl+Alt+S has to be tested
  // before this line, which turns away each chord with Alt.
  if (!ctrl || alt || shift) return std::nullopt;
  switch (code) {
    case SDL_SCANCODE_F5: return WindowAction::Screenshot;
    case SDL_SCANCODE_F6: return WindowAction::ToggleRecording;
    case SDL_SCANCODE_F7: return WindowAction::ToggleMute;
    case SDL_SCANCODE_F8: return WindowAction::VolumeDown;
    case SDL_SCANCODE_F9: return WindowAction::VolumeUp;
    case SDL_SCANCODE_F12: return WindowAction::TogglePause;
    default: return std::nullopt;
  }
}

const char* window_keys_text() {
  return "window keys (never passed to the program):\n"
         "  Alt+Enter, F11       full screen on/off\n"
         "  Ctrl+F5              screenshot (PNG into $XDG_PICTURES_DIR, else beside the DOS "
         "folder)\n"
         "  Ctrl+F6              start/stop recording the sound (WAV, same folder)\n"
         "  Ctrl+F7              sound off/on\n"
         "  Ctrl+F8, Ctrl+F9     sound quieter, louder (10 % steps)\n"
         "  Pause, Ctrl+F12      pause/resume (the machine's clock stops)\n"
         "  Ctrl+Alt+S           scaling: sharp 4:3, integer, smooth\n";
}

}  // namespace host
