// SPDX-License-Identifier: MIT
// The window's remembered size and full-screen choice, one small text file a
// user: "width=960", "height=720", "fullscreen=0", one setting a line.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host {

struct WindowConfig {
  int width = 960, height = 720;  // the windowed size (kept while full screen)
  bool fullscreen = false;
  bool operator==(const WindowConfig&) const = default;
};

// Sizes outside this range are not taken from a file.
constexpr int kMinWindowSide = 160, kMaxWindowSide = 16384;

// $XDG_CONFIG_HOME/mp64/window.conf, else $HOME/.config/mp64/window.conf;
// empty when neither variable names an absolute folder.
std::string window_config_path();

// Unknown lines, broken numbers and sizes out of range leave the defaults.
WindowConfig parse_window_config(std::string_view text);
std::string format_window_config(const WindowConfig& config);

// Reading a missing or unreadable file gives the defaults.
WindowConfig load_window_config(const std::string& path);
// Creates the folder when needed; false when the file could not be written.
bool save_window_config(const std::string& path, const WindowConfig& config);

}  // namespace host
