// SPDX-License-Identifier: MIT
// The window host: the PC on the user's desk. Its picture in a resizable
// window at each retrace, the host's keys into the keyboard BIOS, the host
// pointer into the mouse driver, the card's samples to the sound device, and
// the machine's clock on the wall clock. Everything happens on the machine's
// thread at safe points; only the sound device's callback runs on its own.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/wav_writer.h"
#include "host/sdl/key_input.h"
#include "host/sdl/mouse_follow.h"
#include "host/sdl/picture_source.h"
#include "host/sdl/real_clock.h"
#include "host/sdl/sdl_audio.h"
#include "host/sdl/sdl_video.h"
#include "pc/host.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"

namespace pc::video {
class Vga;
}

namespace host {

struct SdlOptions {
  std::string title = "Murmur Post #64";
  bool sound = true;
  // Where the window's size and full-screen choice are kept; empty: the
  // per-user default (window_config_path()). remember = false reads and
  // writes nothing.
  std::string config_file;
  bool remember = true;
  // The scale mode for this run, over window.conf's (and then kept there).
  std::optional<ScaleMode> scale;
  // Where screenshots and recordings go; empty: capture_folder() of the DOS folder.
  std::string capture_dir;
  AudioTiming audio;
};

class SdlHost : public pc::Host {
 public:
  // Use make_sdl_host: it reports a window that cannot open.
  SdlHost(pc::Machine& m, const SdlOptions& options);
  ~SdlHost() override;
  bool ok() const { return video_.is_open(); }
  // Why the window or the sound device did not open (empty when they did).
  const std::string& error() const { return error_; }

  bool realtime() const override { return true; }
  void attach(pc::Machine& m) override;
  void sync_clock(pc::Machine& m) override;
  void idle(pc::Machine& m, pc::Nanos until) override;
  void retrace(pc::Machine& m) override;
  void audio(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) override;

  // Handles the host's pending events now (tests; sync_clock does it as time passes).
  void pump(pc::Machine& m);

  SdlVideo& video() { return video_; }
  bool paused() const { return paused_; }
  bool recording() const { return recording_; }
  int volume() const { return volume_; }
  bool muted() const { return mute_; }
  SdlAudio& sound() { return audio_; }
  uint64_t sleeps() const { return sleeps_; }

 private:
  void handle(pc::Machine& m, const SDL_Event& e);
  void act(pc::Machine& m, WindowAction action);
  void screenshot(pc::Machine& m);
  void toggle_recording(pc::Machine& m);
  void set_paused(pc::Machine& m, bool paused);
  // While paused: only events, redraws and sleep until resumed (or switched off).
  void wait_paused(pc::Machine& m);
  void mouse_button(pc::Machine& m, pc::MouseButton b, bool down);
  void release_held_buttons(pc::Machine& m);
  void show_title();
  std::string capture_path(const char* ext) const;
  void follow_program_mouse(pc::Machine& m);
  void pointer_moved(pc::Machine& m, int x, int y);
  pc::Nanos next_change(pc::Machine& m) const;

  SdlOptions options_;
  std::string config_path_;
  SdlVideo video_;
  SdlAudio audio_;
  KeyInput keys_;
  MouseFollow mouse_;
  RealClock clock_;
  SpinDetector spin_;
  pc::Nanos last_pump_ = 0;
  pc::video::Vga* vga_ = nullptr;
  PictureSource source_;
  pc::Nanos last_present_ = 0;
  pc::Nanos last_render_ = 0;
  pc::Nanos frame_interval_ = 0;  // the display's refresh period
  uint64_t sleeps_ = 0;
  std::string error_;
  std::string dos_dir_;
  bool paused_ = false;
  bool recording_ = false;
  std::string recording_path_;
  WavWriter recorder_;
  int volume_ = 100;
  bool mute_ = false;
  std::vector<uint8_t> scaled_sound_;
  // A release that came before the program read the buttons after the press:
  // kept until it has (buttons, and the read count at the press).
  uint8_t held_release_ = 0;
  uint64_t reads_at_press_ = 0;
};

// Opens the window (and the sound device when asked and present); nullptr,
// with the reason on stderr, when no window can open.
std::unique_ptr<pc::Host> make_sdl_host(pc::Machine& m, const SdlOptions& options = {});

// True when SDL can open a window here (an X11 or Wayland display is reachable).
bool sdl_display_available();
// Why no window can be seen here (SDL fails, or only has its "offscreen" or
// "dummy" driver); empty when one can.
std::string sdl_display_missing();

}  // namespace host
