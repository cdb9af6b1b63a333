// SPDX-License-Identifier: MIT
// The window's remembered settings, one small text file a user, one setting
// a line: "width=960", "height=720", "fullscreen=0", "scale=sharp",
// "volume=100", "mute=0".
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host {

// How the picture fills its place: sharp (nearest neighbour to a whole
// multiple, one smooth step down to the 4:3 area), integer (whole multiples
// only, the same on both axes, black around), smooth (one linear step).
enum class ScaleMode { Sharp, Integer, Smooth };

const char* scale_mode_name(ScaleMode mode);
std::optional<ScaleMode> parse_scale_mode(std::string_view name);
ScaleMode next_scale_mode(ScaleMode mode);

struct WindowConfig {
  int width = 960, height = 720;  // the windowed size (kept while full screen)
  bool fullscreen = false;
  ScaleMode scale = ScaleMode::Sharp;
  int volume = 100;  // percent, 0 to 100
  bool mute = false;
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
