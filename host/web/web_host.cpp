// SPDX-License-Identifier: MIT
#include "host/web/web_host.h"

#include <algorithm>

#include "host/sdl/display_geometry.h"
#include "host/web/audio_frames.h"
#include "host/web/browser_keys.h"
#include "host/web/browser_page.h"
#include "host/web/reader_view.h"
#include "pc/keyboard/keyboard_bios.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/video/picture.h"
#include "pc/video/vga.h"

namespace host::web {

namespace {

// A little early, so a PC mode at the page's 60 Hz is not halved by jitter.
constexpr pc::Nanos kPresentInterval = pc::kSecond * 9 / 600;
// Input is looked at this often while the program runs without sleeping.
constexpr pc::Nanos kPumpInterval = 2 * pc::kMilli;
// Stored files and the status line are brought up to date this often.
constexpr pc::Nanos kHousekeeping = 500 * pc::kMilli;
// Sound goes to the page in pieces of about 20 ms at 44.1 kHz.
constexpr size_t kAudioBatchFrames = 1024;

constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kAltGraph = 8, kNumLock = 16;

}  // namespace

WebHost::WebHost(std::string dos_dir) : dos_dir_(dos_dir), kept_(std::move(dos_dir)) {}

void WebHost::attach(pc::Machine& m) {
  const pc::Nanos wall = wall_now();
  clock_.start(wall, m.now());
  last_yield_ = wall;
  vga_ = m.find<pc::video::Vga>();
  mouse_driver_ = m.find<pc::MouseDriver>();
  if (mouse_driver_) mouse_.program_moved(mouse_driver_->x(), mouse_driver_->y());
  housekeeping(wall);
}

// At every safe point: the clock, input now and then, and a sleep when the
// program only polls or has had the thread for a whole slice.
void WebHost::sync_clock(pc::Machine& m) {
  pc::Nanos wall = wall_now();
  const pc::Nanos target = clock_.machine_time(wall, m.now());
  // Inside a safe point advance_to only moves the clock's target; the safe
  // point that called us walks it there, event by event.
  if (target > m.now()) {
    pc::Nanos step = m.now() + kMaxStep;
    if (vga_) step = std::min(step, vga_->retrace_clock().next_edge(m.now()));
    m.advance_to(std::min(target, step));
  }
  const bool behind = target > m.now();
  if (wall - last_pump_ >= kPumpInterval) {
    last_pump_ = wall;
    if (page::input_waiting()) pump(m);
  }
  if (wall - last_housekeeping_ >= kHousekeeping) housekeeping(wall);
  if (wall - last_yield_ >= kBusySlice) {
    sleep_until(wall);
    pump(m);
    return;
  }
  if (!spin_.spinning(wall) || behind) return;
  const pc::Nanos next = next_change(m);
  if (next <= m.now()) return;  // something is due: no sleeping
  sleep_until(wall + sleep_length(wall, clock_.wall_time(next) - wall));
  pump(m);
}

// Until the next device event, but not so briefly that waking costs more
// than it saves: events passed while asleep run late, in their order, as
// the clock catches up (kMaxStep at a time). On a quiet page the retraces
// in between would only repeat the picture on the canvas.
pc::Nanos WebHost::sleep_length(pc::Nanos wall, pc::Nanos to_next) const {
  if (quiet(wall)) return kQuietSleep;
  return std::clamp(to_next, kShortestSleep, kLongestSleep);
}

// A blocking wait found nothing: nothing happens in the machine before its
// next event but input, and input ends the sleep. The program does not look
// at the retrace status meanwhile, so its edges need no turn of their own.
void WebHost::idle(pc::Machine& m, pc::Nanos until) {
  const pc::Nanos wall = wall_now();
  const pc::Nanos next = std::max(until, m.sched.next_time());
  if (clock_.machine_time(wall, m.now()) > m.now()) return;  // the clock is catching up
  sleep_until(wall + sleep_length(wall, clock_.wall_time(next) - wall));
  pump(m);
}

pc::Nanos WebHost::next_change(pc::Machine& m) const {
  pc::Nanos next = m.sched.next_time();
  if (vga_) next = std::min(next, vga_->retrace_clock().next_edge(m.now()));
  return next;
}

bool WebHost::asks_mouse() const {
  return mouse_driver_ && mouse_driver_->button_reads() != button_reads_;
}

void WebHost::sleep_until(pc::Nanos wall_wake) {
  flush_audio();
  if (mouse_driver_) button_reads_ = mouse_driver_->button_reads();
  const pc::Nanos wall = wall_now();
  const double ms = wall_wake > wall ? double(wall_wake - wall) / double(pc::kMilli) : 0.0;
  page::sleep(ms);
  last_yield_ = wall_now();
  ++sleeps_;
}

void WebHost::retrace(pc::Machine& m) {
  ++retraces_;
  const pc::Nanos wall = wall_now();
  if (last_present_ != 0 && wall - last_present_ < kPresentInterval) return;
  auto* vga = m.find<pc::video::Vga>();
  if (!vga) return;
  last_present_ = wall;
  if (screen_changed(*vga, screen_) &&
      update_canvas_frame(pc::video::render_picture(*vga), frame_)) {
    page::show(frame_);
    ++presented_;
    last_activity_ = wall;
  }
  publish_reader_view();
}

void WebHost::audio(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) {
  if (format.rate != audio_rate_) {
    flush_audio();
    audio_rate_ = format.rate;
  }
  last_activity_ = wall_now();
  audio_frames_ += double(append_stereo_frames(format, data, bytes, audio_));
  if (audio_.size() / 2 >= kAudioBatchFrames) flush_audio();
}

void WebHost::flush_audio() {
  if (audio_.empty() || audio_rate_ <= 0) return;
  page::play(audio_.data(), audio_.size() / 2, audio_rate_);
  audio_.clear();
}

void WebHost::show_last_screen(pc::Machine& m) {
  auto* vga = m.find<pc::video::Vga>();
  if (vga && update_canvas_frame(pc::video::render_picture(*vga), frame_)) {
    page::show(frame_);
    ++presented_;
  }
}

void WebHost::save_files() {
  for (const std::string& name : kept_.changed()) page::keep_file(dos_dir_, name);
}

void WebHost::housekeeping(pc::Nanos wall) {
  last_housekeeping_ = wall;
  save_files();
  page::report(presented_, retraces_, audio_frames_, sleeps_);
}

void WebHost::pump(pc::Machine& m) {
  page::InputEvent e;
  while (page::next_input(e)) {
    last_activity_ = wall_now();
    touched_ = true;
    handle(m, e);
  }
}

void WebHost::handle(pc::Machine& m, const page::InputEvent& e) {
  using Kind = page::InputEvent::Kind;
  if (e.kind == Kind::KeyDown) {
    BrowserKey k;
    k.code = e.code;
    k.key = e.key;
    k.shift = e.modifiers & kShift;
    k.ctrl = e.modifiers & kCtrl;
    k.alt = e.modifiers & kAlt;
    k.alt_graph = e.modifiers & kAltGraph;
    k.num_lock = e.modifiers & kNumLock;
    auto* kb = m.find<pc::KeyboardBios>();
    if (auto pc_key = map_browser_key(k); pc_key && kb) kb->push_key(pc_key->scan, pc_key->ch);
    return;
  }
  auto* mouse = m.find<pc::MouseDriver>();
  if (!mouse) return;
  if (e.kind == Kind::Blur) {
    // A button held while the page lost the focus would stay down.
    mouse->release(pc::kLeftButton);
    mouse->release(pc::kRightButton);
    return;
  }
  // A move the program made itself comes first, so the pointer's next move
  // starts from it. A page cannot move the browser's pointer to follow it.
  mouse_.program_moved(mouse->x(), mouse->y());
  const Point pixel = frame_pixel_at(Rect{0, 0, e.width, e.height}, e.x, e.y);
  if (auto to = mouse_.pointer_at(pixel, mouse->x(), mouse->y())) {
    mouse->set_position(to->x, to->y);
    mouse_.host_set(mouse->x(), mouse->y());
  }
  if (e.kind == Kind::PointerMove) return;
  const pc::MouseButton b = e.button == 2 ? pc::kRightButton : pc::kLeftButton;
  if (e.button != 0 && e.button != 2) return;
  if (e.kind == Kind::PointerDown)
    mouse->press(b);
  else
    mouse->release(b);
}

}  // namespace host::web
