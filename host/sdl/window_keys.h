// SPDX-License-Identifier: MIT
// The window's own keys, chosen as DOSBox and ScummVM users know them and so
// that the program's keys (F1-F12 alone and with Shift, Esc, the cursor
// keys, letters and their Alt forms) stay the program's. They never reach
// the PC.
#pragma once
#include <SDL2/SDL_scancode.h>

#include <cstdint>
#include <optional>

namespace host {

enum class WindowAction {
  ToggleFullscreen,  // Alt+Enter, F11
  Screenshot,        // Ctrl+F5
  ToggleRecording,   // Ctrl+F6: the sound into a WAV file
  ToggleMute,        // Ctrl+F7
  VolumeDown,        // Ctrl+F8
  VolumeUp,          // Ctrl+F9
  TogglePause,       // Pause, Alt+Pause, Ctrl+F12
  NextScale,         // Ctrl+Alt+S: sharp, integer, smooth
};

// The window's action for a key press with these SDL modifiers, or nullopt
// when the key is the PC's.
std::optional<WindowAction> window_action(SDL_Scancode code, uint16_t sdl_mod);

// The keys as the window's --help and the manual list them.
const char* window_keys_text();

}  // namespace host
