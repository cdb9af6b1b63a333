// SPDX-License-Identifier: MIT
#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/sdl/capture_folder.h"
#include "host/sdl/shot_file.h"
#include "host/sdl/sound_volume.h"
#include "pc/keyboard/keyboard_bios.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/video/picture.h"
#include "pc/video/vga.h"

namespace host {

namespace {

// Input is looked at this often while the program runs (a key waits at most this long).
constexpr pc::Nanos kPumpInterval = 4 * pc::kMilli;
// Longest sleep of a wait: input is looked at again after it.
constexpr pc::Nanos kIdleSleep = 2 * pc::kMilli;
constexpr pc::Nanos kSpinSleep = 4 * pc::kMilli;
// A picture whose sources look unchanged is still rendered this often.
constexpr pc::Nanos kRenderAnyway = 1 * pc::kSecond;
// While paused, events are looked at this often.
constexpr pc::Nanos kPauseSleep = 10 * pc::kMilli;

pc::Nanos refresh_interval(SDL_Window* window) {
  SDL_DisplayMode mode{};
  int rate = 60;
  int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
  if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate > 0)
    rate = mode.refresh_rate;
  // A little early, so a PC mode at the display's own rate is not halved by jitter.
  return pc::kSecond * 9 / (10 * pc::Nanos(rate));
}

}  // namespace

SdlHost::SdlHost(pc::Machine& m, const SdlOptions& options)
    : options_(options), dos_dir_(m.config().dos_dir) {
  config_path_ = options_.config_file.empty() ? window_config_path() : options_.config_file;
  WindowConfig config;
  if (options_.remember) config = load_window_config(config_path_);
  if (options_.scale) config.scale = *options_.scale;
  volume_ = config.volume;
  mute_ = config.mute;
  if (!video_.open(options_.title, config)) {
    error_ = SDL_GetError();
    return;
  }
  frame_interval_ = refresh_interval(video_.window());
  if (options_.sound && !audio_.open(options_.audio)) {
    error_ = std::string("no sound: ") + SDL_GetError();
    std::fprintf(stderr, "mp64: %s\n", error_.c_str());
  }
  SDL_StartTextInput();
  show_title();
}

SdlHost::~SdlHost() {
  if (video_.is_open()) {
    SDL_StopTextInput();
    if (options_.remember) {
      WindowConfig config = video_.config();
      config.volume = volume_;
      config.mute = mute_;
      save_window_config(config_path_, config);
    }
  }
  if (recording_) {
    recorder_.close();
    std::fprintf(stderr, "mp64: sound recorded in %s\n", recording_path_.c_str());
  }
  audio_.close();
  video_.close();
}

void SdlHost::attach(pc::Machine& m) {
  clock_.start(wall_now(), m.now());
  last_pump_ = 0;
  vga_ = m.find<pc::video::Vga>();
  if (auto* mouse = m.find<pc::MouseDriver>()) mouse_.program_moved(mouse->x(), mouse->y());
}

// Called at the start of every safe point: the clock, then input now and then,
// then a short sleep when the program is only polling.
void SdlHost::sync_clock(pc::Machine& m) {
  pc::Nanos wall = wall_now();
  // Inside a safe point advance_to only moves the clock; the safe point that
  // called us runs what became due.
  pc::Nanos target = clock_.machine_time(wall, m.now());
  if (target > m.now()) m.advance_to(target);
  if (held_release_) release_held_buttons(m);
  if (wall - last_pump_ >= kPumpInterval) {
    last_pump_ = wall;
    follow_program_mouse(m);
    pump(m);
  }
  if (paused_) wait_paused(m);
  if (!spin_.spinning(wall)) return;
  const pc::Nanos next = next_change(m);
  if (next <= m.now()) return;  // something is due: no sleeping
  const pc::Nanos wake = std::min(clock_.wall_time(next), wall + kSpinSleep);
  if (wake <= wall) return;
  sleep_for(wake - wall);
  ++sleeps_;
  target = clock_.machine_time(wall_now(), m.now());
  if (target > m.now()) m.advance_to(target);
}

// The machine's own bound (`until`) is a step of its headless clock; in a
// window nothing can happen before the next event or retrace edge, or input.
void SdlHost::idle(pc::Machine& m, pc::Nanos until) {
  const pc::Nanos wall = wall_now();
  const pc::Nanos next = std::max(until, next_change(m));
  const pc::Nanos wake = std::min(clock_.wall_time(next), wall + kIdleSleep);
  if (wake <= wall) return;
  sleep_for(wake - wall);
  ++sleeps_;
}

// The next moment the machine can look different to a polling program: a
// device event, or an edge of the retrace status (not an event of its own).
pc::Nanos SdlHost::next_change(pc::Machine& m) const {
  pc::Nanos next = m.sched.next_time();
  if (vga_) next = std::min(next, vga_->retrace_clock().next_edge(m.now()));
  return next;
}

void SdlHost::retrace(pc::Machine& m) {
  const pc::Nanos wall = wall_now();
  if (last_present_ != 0 && wall - last_present_ < frame_interval_) return;
  auto* vga = vga_ ? vga_ : m.find<pc::video::Vga>();
  if (!vga) return;
  last_present_ = wall;
  // Rendered when its sources changed, the window asked, or now and then anyway.
  if (!source_.changed(*vga) && !video_.needs_redraw() && wall - last_render_ < kRenderAnyway)
    return;
  last_render_ = wall;
  video_.show(pc::video::render_picture(*vga));
}

void SdlHost::audio(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) {
  if (recording_) recorder_.write(format, data, bytes);
  const int percent = mute_ ? 0 : volume_;
  if (percent >= 100) {
    audio_.push(format, data, bytes);
    return;
  }
  scaled_sound_.assign(data, data + bytes);
  scale_samples(format, scaled_sound_.data(), bytes, percent);
  audio_.push(format, scaled_sound_.data(), bytes);
}

void SdlHost::act(pc::Machine& m, WindowAction action) {
  switch (action) {
    case WindowAction::ToggleFullscreen: video_.toggle_fullscreen(); return;
    case WindowAction::Screenshot: screenshot(m); return;
    case WindowAction::ToggleRecording: toggle_recording(m); return;
    case WindowAction::ToggleMute:
      mute_ = !mute_;
      std::fprintf(stderr, "mp64: sound %s\n", mute_ ? "off" : "on");
      show_title();
      return;
    case WindowAction::VolumeDown:
    case WindowAction::VolumeUp:
      volume_ = std::clamp(
          volume_ + (action == WindowAction::VolumeUp ? kVolumeStep : -kVolumeStep), 0, 100);
      mute_ = false;
      std::fprintf(stderr, "mp64: volume %d %%\n", volume_);
      show_title();
      return;
    case WindowAction::TogglePause: set_paused(m, !paused_); return;
    case WindowAction::NextScale:
      video_.set_scale(next_scale_mode(video_.scale()));
      std::fprintf(stderr, "mp64: scaling %s\n", scale_mode_name(video_.scale()));
      return;
  }
}

std::string SdlHost::capture_path(const char* ext) const {
  const std::string folder =
      options_.capture_dir.empty() ? capture_folder(dos_dir_) : options_.capture_dir;
  return next_capture_name(folder, ext);
}

void SdlHost::screenshot(pc::Machine& m) {
  auto* vga = vga_ ? vga_ : m.find<pc::video::Vga>();
  if (!vga) return;
  const std::string path = capture_path("png");
  if (write_shot(path, pc::video::render_picture(*vga)))
    std::fprintf(stderr, "mp64: screenshot %s\n", path.c_str());
  else
    std::fprintf(stderr, "mp64: cannot write the screenshot %s\n", path.c_str());
}

void SdlHost::toggle_recording(pc::Machine&) {
  if (recording_) {
    recorder_.close();
    recording_ = false;
    std::fprintf(stderr, "mp64: sound recorded in %s\n", recording_path_.c_str());
  } else {
    recording_path_ = capture_path("wav");
    recorder_ = WavWriter();
    if (!recorder_.open(recording_path_)) {
      std::fprintf(stderr, "mp64: cannot write %s\n", recording_path_.c_str());
      return;
    }
    recording_ = true;
    std::fprintf(stderr, "mp64: recording the sound to %s\n", recording_path_.c_str());
  }
  show_title();
}

void SdlHost::set_paused(pc::Machine& m, bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Keys and buttons held into the pause would stay down.
  if (auto* mouse = m.find<pc::MouseDriver>()) {
    mouse->release(pc::kLeftButton);
    mouse->release(pc::kRightButton);
  }
  held_release_ = 0;
  // The machine's clock goes on from where it stopped.
  if (!paused_) clock_.start(wall_now(), m.now());
  show_title();
}

void SdlHost::wait_paused(pc::Machine& m) {
  while (paused_) {
    sleep_for(kPauseSleep);
    pump(m);
    if (video_.needs_redraw()) {
      if (auto* vga = vga_ ? vga_ : m.find<pc::video::Vga>())
        video_.show(pc::video::render_picture(*vga));
    }
  }
  last_pump_ = wall_now();
}

void SdlHost::show_title() {
  std::string title = options_.title;
  if (paused_) title += " - paused (Pause or Ctrl+F12 resumes)";
  if (recording_) title += " - recording";
  if (mute_) title += " - sound off";
  video_.set_title(title);
}

void SdlHost::mouse_button(pc::Machine& m, pc::MouseButton b, bool down) {
  auto* mouse = m.find<pc::MouseDriver>();
  if (!mouse) return;
  if (down) {
    held_release_ = uint8_t(held_release_ & ~b);
    mouse->press(b);
    reads_at_press_ = mouse->button_reads();
    return;
  }
  // Pressed and released before the program looked: the release waits.
  if ((mouse->buttons() & b) && mouse->button_reads() == reads_at_press_) {
    held_release_ = uint8_t(held_release_ | b);
    return;
  }
  mouse->release(b);
}

void SdlHost::release_held_buttons(pc::Machine& m) {
  auto* mouse = m.find<pc::MouseDriver>();
  if (!mouse) {
    held_release_ = 0;
    return;
  }
  if (mouse->button_reads() == reads_at_press_) return;
  for (pc::MouseButton b : {pc::kLeftButton, pc::kRightButton})
    if (held_release_ & b) mouse->release(b);
  held_release_ = 0;
}

void SdlHost::pump(pc::Machine& m) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(m, e);
}

void SdlHost::handle(pc::Machine& m, const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT: m.power_off(0);
    case SDL_WINDOWEVENT:
      if (e.window.windowID != video_.window_id()) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: m.power_off(0);
        case SDL_WINDOWEVENT_SIZE_CHANGED: video_.on_resized(); break;
        case SDL_WINDOWEVENT_EXPOSED: video_.redraw_later(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A button held while the window lost the keyboard would stay down.
          if (auto* mouse = m.find<pc::MouseDriver>()) {
            mouse->release(pc::kLeftButton);
            mouse->release(pc::kRightButton);
          }
          held_release_ = 0;
          break;
        case SDL_WINDOWEVENT_ENTER: {
          int x = 0, y = 0;
          SDL_GetMouseState(&x, &y);
          pointer_moved(m, x, y);
          break;
        }
        default: break;
      }
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: {
      KeyEventResult r = keys_.on_event(e);
      if (r.action) act(m, *r.action);
      if (paused_) return;  // the program is not running: its keys are dropped
      if (auto* kb = m.find<pc::KeyboardBios>())
        for (const PcKey& k : r.keys) kb->push_key(k.scan, k.ch);
      return;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || paused_) return;
      pointer_moved(m, e.motion.x, e.motion.y);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || paused_) return;
      pointer_moved(m, e.button.x, e.button.y);
      pc::MouseButton b;
      if (e.button.button == SDL_BUTTON_LEFT)
        b = pc::kLeftButton;
      else if (e.button.button == SDL_BUTTON_RIGHT)
        b = pc::kRightButton;
      else
        return;
      mouse_button(m, b, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    default: return;
  }
}

void SdlHost::pointer_moved(pc::Machine& m, int x, int y) {
  auto* mouse = m.find<pc::MouseDriver>();
  if (!mouse) return;
  // A program-made move not yet followed comes first, so it is not lost.
  follow_program_mouse(m);
  const Point pixel = frame_pixel_at(video_.picture_area(), x, y);
  if (auto to = mouse_.pointer_at(pixel, mouse->x(), mouse->y())) {
    mouse->set_position(to->x, to->y);
    mouse_.host_set(mouse->x(), mouse->y());
  }
}

void SdlHost::follow_program_mouse(pc::Machine& m) {
  auto* mouse = m.find<pc::MouseDriver>();
  if (!mouse) return;
  auto pixel = mouse_.program_moved(mouse->x(), mouse->y());
  // Only a pointer over the window is moved: one elsewhere on the desk stays.
  if (!pixel || SDL_GetMouseFocus() != video_.window()) return;
  const Point at = window_point_of(video_.picture_area(), pixel->x, pixel->y);
  SDL_WarpMouseInWindow(video_.window(), at.x, at.y);
}

std::unique_ptr<pc::Host> make_sdl_host(pc::Machine& m, const SdlOptions& options) {
  auto h = std::make_unique<SdlHost>(m, options);
  if (!h->ok()) {
    std::fprintf(stderr, "mp64: cannot open the window: %s\n", h->error().c_str());
    return nullptr;
  }
  return h;
}

namespace {

// Without XDG_RUNTIME_DIR and an absolute WAYLAND_DISPLAY no Wayland server
// can be reached, and libwayland would say so in a line of its own: its
// driver is left out of SDL's choice then (unless the user named drivers).
void skip_unreachable_wayland() {
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((named && *named) || (runtime && *runtime) || (wayland && wayland[0] == '/')) return;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11,kmsdrm,offscreen,dummy");
}

}  // namespace

std::string sdl_display_missing() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return {};
  skip_unreachable_wayland();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::string why = SDL_GetError();
    return why.empty() ? "SDL found no video driver" : why;
  }
  // SDL falls back to drivers that draw into memory only: a window there
  // would run unseen.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string why;
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0))
    why = std::string("SDL's only video driver here is \"") + driver + "\", which shows nothing";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return why;
}

bool sdl_display_available() {
  return sdl_display_missing().empty();
}

}  // namespace host
