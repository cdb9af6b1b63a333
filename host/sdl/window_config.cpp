// SPDX-License-Identifier: MIT
#include "host/sdl/window_config.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace host {

namespace {

// Turns the window's settings into key=value text and back, and keeps that text in a file.
// load_window_config hands the file's text to parse_window_config, which starts from the defaults
// and takes over only values that pass their check, so a bad value costs just that setting.
// save_window_config writes what format_window_config makes. An empty path, which
// window_config_path returns when neither variable holds an absolute path, gives defaults on load
// and false on save.
std::optional<int> side(std::string_view v) {
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size()) return std::nullopt;
  if (n < kMinWindowSide || n > kMaxWindowSide) return std::nullopt;
  return n;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The carriage return is dropped too, so a file with CR LF line ends reads the same.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

const char* scale_mode_name(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::Integer: return "integer";
    case ScaleMode::Smooth: return "smooth";
    default: return "sharp";
  }
}

std::optional<ScaleMode> parse_scale_mode(std::string_view name) {
  // Compares against the names scale_mode_name gives, so what format_window_config writes can be
  // read back.
  for (ScaleMode m : {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth})
    if (name == scale_mode_name(m)) return m;
  return std::nullopt;
}

ScaleMode next_scale_mode(ScaleMode mode) {
  switch (mode) {
    case ScaleMode::Sharp: return ScaleMode::Integer;
    case ScaleMode::Integer: return ScaleMode::Smooth;
    default: return ScaleMode::Sharp;
  }
}

std::string window_config_path() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // The XDG rule: a relative value is ignored.
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/mp64/window.conf";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::string(home) + "/.config/mp64/window.conf";
  return {};
}

WindowConfig parse_window_config(std::string_view text) {
  WindowConfig c;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if (key == "width") {
      if (auto n = side(value)) c.width = *n;
    } else if (key == "height") {
      if (auto n = side(value)) c.height = *n;
    } else if (key == "fullscreen") {
      if (value == "1") c.fullscreen = true;
      if (value == "0") c.fullscreen = false;
    } else if (key == "scale") {
      if (auto m = parse_scale_mode(value)) c.scale = *m;
    } else if (key == "volume") {
      int n = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
      // The whole value must be a number from 0 to 100: "50%" stops at the percent sign and leaves
      // the volume as it was.
      if (ec == std::errc() && end == value.data() + value.size() && n >= 0 && n <= 100)
        c.volume = n;
    } else if (key == "mute") {
      if (value == "1") c.mute = true;
      if (value == "0") c.mute = false;
    }
  }
  return c;
}

std::string format_window_config(const WindowConfig& c) {
  return "width=" + std::to_string(c.width) + "\nheight=" + std::to_string(c.height) +
         "\nfullscreen=" + (c.fullscreen ? "1" : "0") + "\nscale=" + scale_mode_name(c.scale) +
         "\nvolume=" + std::to_string(c.volume) + "\nmute=" + (c.mute ? "1" : "0") + "\n";
}

WindowConfig load_window_config(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  // A settings file is a few dozen bytes; a huge one is not ours.
  std::string text;
  text.resize(4096);
  in.read(text.data(), std::streamsize(text.size()));
  // A short file ends the read early; gcount tells how many bytes arrived, and the zero padding is
  // cut off.
  text.resize(size_t(in.gcount()));
  return parse_window_config(text);
}

bool save_window_config(const std::string& path, const WindowConfig& config) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::path p(path);
  // An error here is not checked, because opening the file below then fails and returns false.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  // Written beside and renamed, so a crash never leaves half a file.
  std::string tmp = path + ".new";
  {
    // The inner block closes the stream before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << format_window_config(config);
    if (!out.flush()) return false;
  }
  // The new file lies in the same folder, so the rename replaces the old one in a single step; if
  // it fails, the old settings stay and the new file is removed.
  std::filesystem::rename(tmp, path, ec);
  if (!ec) return true;
  std::filesystem::remove(tmp, ec);
  return false;
}

}  // namespace host
