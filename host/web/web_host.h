// SPDX-License-Identifier: MIT
// The page host: the PC in a browser tab. The picture goes into the canvas
// at the retraces, browser keys into the keyboard BIOS, the pointer over the
// canvas into the mouse driver, the card's samples to Web Audio, and the
// machine's clock follows the browser's clock. The program runs on the
// page's only thread; whenever it waits (polling, a blocking wait) or has
// kept the browser out for too long, the host sleeps through Asyncify so the
// page can draw, play and take input, then carries on where it was.
#pragma once
#include <string>
#include <vector>

#include "host/sdl/mouse_follow.h"
#include "host/sdl/real_clock.h"
#include "host/web/canvas_frame.h"
#include "host/web/kept_files.h"
#include "host/web/screen_state.h"
#include "pc/host.h"

namespace pc {
class MouseDriver;
}
namespace pc::video {
class Vga;
}

namespace host::web {

namespace page {
struct InputEvent;
}

class WebHost : public pc::Host {
 public:
  // The machine's clock moves at most this much per safe point, and never
  // past the next edge of the retrace status, so a pulse (a twentieth of a
  // frame) is never stepped over when the browser wakes the page late.
  static constexpr pc::Nanos kMaxStep = 20 * pc::kMilli;
  // The browser gets a turn at least this often, whatever the program does.
  static constexpr pc::Nanos kBusySlice = 25 * pc::kMilli;
  // Sleeps of a waiting program: browsers wake a page no sooner than a few
  // milliseconds anyway; input ends a sleep at once.
  static constexpr pc::Nanos kShortestSleep = 4 * pc::kMilli;
  static constexpr pc::Nanos kLongestSleep = 50 * pc::kMilli;
  // Safe points within a millisecond that make a polling program: fewer than
  // the window's, as every turn the page keeps costs the browser.
  static constexpr int kSpinCalls = 20;
  // A page whose picture, input and sound have been still this long is
  // quiet: its polling program sleeps through several retraces at a time
  // (the clock then catches up edge by edge, every event in its order, and
  // only the last of the identical frames is looked at). Input ends such a
  // sleep at once, like any other.
  // Only once the user has touched the page and while the program asks the
  // mouse between sleeps (its input loop): elsewhere it may count its polls
  // to time a wait (a card's detection), and longer sleeps would stretch it.
  static constexpr pc::Nanos kQuietAfter = 250 * pc::kMilli;
  static constexpr pc::Nanos kQuietSleep = 60 * pc::kMilli;
  // ...as long as catching up after such a sleep stays this cheap: a program
  // at work would otherwise fall behind the wall clock by more than the
  // clock's catch-up, and lose time.
  static constexpr pc::Nanos kQuietWork = 5 * pc::kMilli;

  explicit WebHost(std::string dos_dir);
  bool realtime() const override { return true; }
  void attach(pc::Machine& m) override;
  void sync_clock(pc::Machine& m) override;
  void idle(pc::Machine& m, pc::Nanos until) override;
  void retrace(pc::Machine& m) override;
  void audio(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) override;

  // Stores the kept files once more; the page calls it when the program ended.
  void save_files();
  // Shows the screen as the program left it (after its end: the text screen
  // it returned to), whatever the last retrace drew.
  void show_last_screen(pc::Machine& m);

 private:
  void pump(pc::Machine& m);
  void handle(pc::Machine& m, const page::InputEvent& e);
  void sleep_until(pc::Nanos wall_wake);
  pc::Nanos sleep_length(pc::Nanos wall, pc::Nanos to_next) const;
  bool quiet(pc::Nanos wall) const {
    return touched_ && asks_mouse() && wall - last_activity_ >= kQuietAfter &&
           wall - last_yield_ < kQuietWork;
  }
  // The next moment the machine can look different to a polling program: a
  // device event or an edge of the retrace status.
  pc::Nanos next_change(pc::Machine& m) const;
  void flush_audio();
  void housekeeping(pc::Nanos wall);

  std::string dos_dir_;
  RealClock clock_;
  SpinDetector spin_{kSpinCalls};
  pc::video::Vga* vga_ = nullptr;
  MouseFollow mouse_;
  ScreenState screen_;
  CanvasFrame frame_;
  KeptFiles kept_;
  std::vector<float> audio_;
  int audio_rate_ = 0;
  pc::Nanos last_yield_ = 0, last_pump_ = 0, last_present_ = 0, last_housekeeping_ = 0;
  pc::Nanos last_activity_ = 0;  // the last new picture, input or sound
  bool touched_ = false;         // input has come
  pc::MouseDriver* mouse_driver_ = nullptr;
  uint64_t button_reads_ = 0;  // the mouse driver's count at the last sleep
  bool asks_mouse() const;
  double presented_ = 0, retraces_ = 0, audio_frames_ = 0, sleeps_ = 0;
};

}  // namespace host::web
