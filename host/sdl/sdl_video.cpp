// SPDX-License-Identifier: MIT
#include "host/sdl/sdl_video.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>

namespace host {

namespace {

// Carries a picture to the window through two textures: upload fills frame_ with one texel a
// pixel, and draw copies it into the larger scaled_ and from there, or in smooth mode straight
// from frame_, into the window. show compares each picture with last_ through same_picture, so an
// unchanged one is drawn again only when dirty_ is set. Resizing, a new scale mode and the
// full-screen switch set dirty_ and leave the drawing to the next show. Nothing is shown until
// open has made the renderer.
bool same_picture(const pc::video::Picture& a, const pc::video::Picture& b) {
  return a.width == b.width && a.height == b.height && a.indexed == b.indexed &&
         a.pixels == b.pixels && a.palette == b.palette && a.rgb == b.rgb;
}

}  // namespace

SdlVideo::~SdlVideo() {
  close();
}

bool SdlVideo::open(const std::string& title, const WindowConfig& config) {
  close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                             config.width, config.height, flags);
  // close gives the video subsystem back only when there was a window, so this path must do it
  // itself; the later failures can go through close.
  if (!window_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // Taken from the settings and not from the window, so a start in full screen still has a
  // windowed size for config() to return.
  windowed_w_ = config.width;
  windowed_h_ = config.height;
  scale_ = config.scale;
  SDL_SetWindowMinimumSize(window_, 320, 240);
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  // draw renders into scaled_, so a renderer without render targets is of no use here.
  if (!renderer_ || !SDL_RenderTargetSupported(renderer_)) {
    close();
    return false;
  }
  // The program draws its own pointer; the host's is hidden over the window.
  SDL_ShowCursor(SDL_DISABLE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  dirty_ = true;
  return true;
}

void SdlVideo::close() {
  // Textures go before their renderer, because destroying the renderer frees them as well, and the
  // renderer goes before its window.
  if (scaled_) SDL_DestroyTexture(scaled_);
  if (frame_) SDL_DestroyTexture(frame_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  const bool had_window = window_ != nullptr;
  if (window_) SDL_DestroyWindow(window_);
  scaled_ = frame_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  frame_w_ = frame_h_ = scaled_w_ = scaled_h_ = 0;
  // The texture is gone, so after a new open even the same picture has to be uploaded again.
  have_last_ = false;
  if (had_window) {
    SDL_ShowCursor(SDL_ENABLE);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

bool SdlVideo::upload(const pc::video::Picture& pic) {
  if (pic.width <= 0 || pic.height <= 0 ||
      pic.pixels.size() != size_t(pic.width) * size_t(pic.height))
    return false;
  // The texture is kept while the size stays the same; only a change of resolution makes a new
  // one.
  if (pic.width != frame_w_ || pic.height != frame_h_ || !frame_) {
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               pic.width, pic.height);
    if (!frame_) return false;
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    frame_w_ = pic.width;
    frame_h_ = pic.height;
  }
  const size_t n = pic.pixels.size();
  argb_.resize(n);
  // Three colour bytes a pixel are packed under full alpha: 0x12, 0x34, 0x56 become 0xFF123456.
  // Any other picture goes through the palette.
  if (!pic.indexed && pic.rgb.size() == n * 3) {
    for (size_t i = 0; i < n; ++i)
      argb_[i] = 0xFF000000u | uint32_t(pic.rgb[i * 3]) << 16 | uint32_t(pic.rgb[i * 3 + 1]) << 8 |
                 pic.rgb[i * 3 + 2];
  } else {
    std::array<uint32_t, 256> colour{};
    for (size_t c = 0; c < 256; ++c)
      colour[c] = 0xFF000000u | uint32_t(pic.palette[c * 3]) << 16 |
                  uint32_t(pic.palette[c * 3 + 1]) << 8 | pic.palette[c * 3 + 2];
    for (size_t i = 0; i < n; ++i) argb_[i] = colour[pic.pixels[i]];
  }
  return SDL_UpdateTexture(frame_, nullptr, argb_.data(), pic.width * 4) == 0;
}

void SdlVideo::show(const pc::video::Picture& pic) {
  if (!renderer_) return;
  const bool changed = !have_last_ || !same_picture(pic, last_);
  if (!changed && !dirty_) return;
  if (changed) {
    // A failed upload leaves last_ as it was, so the same picture still counts as changed and is
    // tried again at the next call.
    if (!upload(pic)) return;
    last_ = pic;
    have_last_ = true;
  }
  draw();
  SDL_RenderPresent(renderer_);
  dirty_ = false;
  ++frames_drawn_;
}

void SdlVideo::draw() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (!frame_) return;
  const Rect area = output_area(ow, oh);
  Prescale p = prescale_for(frame_w_, frame_h_, area);
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  // A limit reported as 0 is taken as not stated, and 16384 is used in its place.
  const int max_w = info.max_texture_width > 0 ? info.max_texture_width : 16384;
  const int max_h = info.max_texture_height > 0 ? info.max_texture_height : 16384;
  // Keeps the prescaled texture within the renderer's limit: 640 pixels at a limit of 4096 allow a
  // factor of at most 6, 3840 wide. The factor stays at least 1, which capture_picture needs as a
  // divisor.
  p.x = std::max(1, std::min(p.x, max_w / frame_w_));
  p.y = std::max(1, std::min(p.y, max_h / frame_h_));
  const int sw = frame_w_ * p.x, sh = frame_h_ * p.y;
  if (!scaled_ || sw != scaled_w_ || sh != scaled_h_) {
    if (scaled_) SDL_DestroyTexture(scaled_);
    scaled_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, sw, sh);
    if (!scaled_) {
      scaled_w_ = scaled_h_ = 0;
      return;
    }
    // Only the last step, from a whole multiple down to the area, blends.
    SDL_SetTextureScaleMode(scaled_, SDL_ScaleModeLinear);
    scaled_w_ = sw;
    scaled_h_ = sh;
  }
  SDL_SetRenderTarget(renderer_, scaled_);
  SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  const SDL_Rect dst{area.x, area.y, area.w, area.h};
  if (scale_ == ScaleMode::Smooth) {
    // One linear step from the picture itself; the prescaled copy stays for captures.
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
    SDL_RenderCopy(renderer_, frame_, nullptr, &dst);
    // Back to nearest, or the next draw would blur the copy into scaled_ that capture_picture
    // samples.
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    return;
  }
  // Integer places are whole multiples: the prescaled copy lands 1:1.
  SDL_RenderCopy(renderer_, scaled_, nullptr, &dst);
}

void SdlVideo::set_title(const std::string& title) {
  if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void SdlVideo::set_scale(ScaleMode mode) {
  scale_ = mode;
  dirty_ = true;
}

Rect SdlVideo::output_area(int out_w, int out_h) const {
  if (scale_ == ScaleMode::Integer && frame_w_ > 0 && frame_h_ > 0) {
    const Rect r = integer_rect(frame_w_, frame_h_, out_w, out_h);
    if (r.w > 0) return r;  // else too small a window: the 4:3 area
  }
  return picture_rect(out_w, out_h);
}

void SdlVideo::toggle_fullscreen() {
  if (!window_) return;
  // The size is recorded before the switch, because on_resized ignores sizes while in full screen.
  if (!fullscreen()) on_resized();
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  dirty_ = true;
}

bool SdlVideo::fullscreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlVideo::on_resized() {
  dirty_ = true;
  if (!window_ || fullscreen()) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // A size below the minimum is not kept; the last good one stays.
  if (w >= kMinWindowSide && h >= kMinWindowSide) {
    windowed_w_ = w;
    windowed_h_ = h;
  }
}

WindowConfig SdlVideo::config() const {
  WindowConfig c;
  // Before any open the sizes are 0, which comes out as kMinWindowSide.
  c.width = std::clamp(windowed_w_, kMinWindowSide, kMaxWindowSide);
  c.height = std::clamp(windowed_h_, kMinWindowSide, kMaxWindowSide);
  c.fullscreen = fullscreen();
  c.scale = scale_;
  return c;
}

Rect SdlVideo::picture_area() const {
  int w = 0, h = 0, ow = 0, oh = 0;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (ow <= 0 || oh <= 0 || (ow == w && oh == h)) return output_area(w, h);
  // A high-density display: output pixels back to window points.
  const Rect r = output_area(ow, oh);
  // With a window 800 points wide and an output of 1600 pixels, x = 200 becomes 100. 1LL makes the
  // products 64-bit, so they cannot overflow an int.
  return {int(1LL * r.x * w / ow), int(1LL * r.y * h / oh), int(1LL * r.w * w / ow),
          int(1LL * r.h * h / oh)};
}

Capture SdlVideo::read_target(SDL_Texture* target, int w, int h) {
  Capture c;
  if (!renderer_ || w <= 0 || h <= 0) return c;
  std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
  SDL_SetRenderTarget(renderer_, target);
  const int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, rgb.data(), w * 3);
  // The window becomes the target again on failure too, so later drawing does not land in the
  // texture.
  SDL_SetRenderTarget(renderer_, nullptr);
  if (rc != 0) return c;
  c.width = w;
  c.height = h;
  c.rgb = std::move(rgb);
  return c;
}

Capture SdlVideo::capture_picture() {
  Capture out;
  if (!scaled_ || frame_w_ <= 0 || frame_h_ <= 0) return out;
  Capture big = read_target(scaled_, scaled_w_, scaled_h_);
  if (big.rgb.empty()) return out;
  // Exact divisions, since draw makes scaled_ a whole multiple of the frame.
  const int px = scaled_w_ / frame_w_, py = scaled_h_ / frame_h_;
  out.width = frame_w_;
  out.height = frame_h_;
  out.rgb.resize(size_t(frame_w_) * size_t(frame_h_) * 3);
  for (int y = 0; y < frame_h_; ++y)
    for (int x = 0; x < frame_w_; ++x) {
      // Samples the middle of each block: with px = 3, pixel 2 covers columns 6 to 8 and is read
      // at 7.
      const size_t from =
          (size_t(y * py + py / 2) * size_t(scaled_w_) + size_t(x * px + px / 2)) * 3;
      const size_t to = (size_t(y) * size_t(frame_w_) + size_t(x)) * 3;
      std::copy_n(big.rgb.begin() + std::ptrdiff_t(from), 3, out.rgb.begin() + std::ptrdiff_t(to));
    }
  return out;
}

Capture SdlVideo::capture_window() {
  if (!renderer_) return {};
  // SDL does not keep the back buffer's contents after a present, so the frame is drawn anew and
  // read before it is presented.
  draw();
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  Capture c = read_target(nullptr, ow, oh);
  SDL_RenderPresent(renderer_);
  return c;
}

}  // namespace host
