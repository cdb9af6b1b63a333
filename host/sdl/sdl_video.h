// SPDX-License-Identifier: MIT
// The window and what it shows: the PC's picture scaled into its place as the
// scale mode says (window_config.h; sharp by default: nearest neighbour to a
// whole-number multiple, then one smooth step down to the largest 4:3 area),
// black borders, full screen on request.
#pragma once
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdl/display_geometry.h"
#include "host/sdl/window_config.h"
#include "pc/video/picture.h"

namespace host {

// Pixels read back from the renderer, red, green, blue a pixel.
struct Capture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

class SdlVideo {
 public:
  SdlVideo() = default;
  ~SdlVideo();
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;

  // Opens the window; false (with SDL's error) when it cannot.
  bool open(const std::string& title, const WindowConfig& config);
  void close();
  bool is_open() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }
  uint32_t window_id() const { return window_ ? SDL_GetWindowID(window_) : 0; }

  // Shows a picture now. Unchanged pictures are not drawn again unless the
  // window asked for a redraw (exposed, resized).
  void show(const pc::video::Picture& picture);
  void redraw_later() { dirty_ = true; }
  bool needs_redraw() const { return dirty_; }
  uint64_t frames_drawn() const { return frames_drawn_; }

  void set_title(const std::string& title);
  void set_scale(ScaleMode mode);
  ScaleMode scale() const { return scale_; }

  void toggle_fullscreen();
  bool fullscreen() const;
  // The settings to remember: the windowed size, the full-screen choice and
  // the scale mode (the sound's settings are the host's).
  WindowConfig config() const;
  // Call when the window's size changed (records the windowed size).
  void on_resized();

  // Where the picture is drawn, in window coordinates (mouse events use
  // these): the 4:3 area, or the integer place.
  Rect picture_area() const;
  // The same in the renderer's output pixels.
  Rect output_area(int out_w, int out_h) const;

  // The last picture as it went through the scaler, at its own resolution
  // (read back from the nearest-neighbour stage, one sample a PC pixel).
  Capture capture_picture();
  // The whole window output as the last frame drew it.
  Capture capture_window();

 private:
  bool upload(const pc::video::Picture& picture);
  void draw();
  Capture read_target(SDL_Texture* target, int w, int h);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;   // the picture, one texel a pixel
  SDL_Texture* scaled_ = nullptr;  // the picture times the prescale, nearest neighbour
  int frame_w_ = 0, frame_h_ = 0;
  int scaled_w_ = 0, scaled_h_ = 0;
  std::vector<uint32_t> argb_;
  pc::video::Picture last_;
  bool have_last_ = false;
  bool dirty_ = true;
  ScaleMode scale_ = ScaleMode::Sharp;
  int windowed_w_ = 0, windowed_h_ = 0;
  uint64_t frames_drawn_ = 0;
};

}  // namespace host
