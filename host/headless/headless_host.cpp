// SPDX-License-Identifier: MIT
#include "host/headless/headless_host.h"

#include <cstdio>

#include "host/common/console_line.h"
#include "host/sdl/shot_file.h"
#include "pc/keyboard/keyboard_bios.h"
#include "pc/machine.h"
#include "pc/mouse/mouse_driver.h"
#include "pc/video/vga.h"

namespace host {

// Runs a machine with no window, driven by events in its scheduler. attach queues the script and
// the time limit; run_steps then works through the steps, queueing itself again at each wait,
// while audio feeds the WAV writer. At the end detach must come while the machine still exists,
// since it reads the clock, and finish then closes or discards the sound file.
HeadlessHost::HeadlessHost(HeadlessSetup setup) : setup_(std::move(setup)) {
  if (!setup_.wav.empty() && !wav_.open(setup_.wav)) wav_failed_ = true;
}

void HeadlessHost::attach(pc::Machine& m) {
  machine_ = &m;
  if (setup_.scripted)
    m.sched.schedule(m.now(), [this, &m](pc::Nanos when) { run_steps(m, when); });
  if (setup_.time_limit > 0) {
    pc::Nanos limit = setup_.time_limit;
    // The limit is a point on the machine's clock, not a span counted from attach.
    m.sched.schedule(limit, [&m, limit](pc::Nanos) {
      end_console_line();
      std::fprintf(stderr, "mp64: time limit of %.3f s (virtual) reached, switching off\n",
                   double(limit) / double(pc::kSecond));
      m.power_off(kTimeLimitExit);
    });
  }
}

void HeadlessHost::retrace(pc::Machine&) {
  ++retraces_;
}

void HeadlessHost::audio(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) {
  // The card hands over what it played up to now.
  if (machine_)
    wav_.write_at(format, data, bytes, machine_->now());
  else
    wav_.write(format, data, bytes);
}

void HeadlessHost::detach() {
  // A second call keeps the first end time.
  if (!machine_) return;
  end_time_ = machine_->now();
  detached_ = true;
  machine_ = nullptr;
}

bool HeadlessHost::finish(bool keep) {
  if (!keep) {
    wav_.discard();
    return true;
  }
  if (wav_.dropped_bytes() > 0) {
    end_console_line();
    std::fprintf(stderr, "mp64: %llu bytes of sound in a later format were not written\n",
                 static_cast<unsigned long long>(wav_.dropped_bytes()));
  }
  if (machine_) detach();
  // Fills the file up to the end of the run, so this has to come before close.
  if (detached_) wav_.pad_to(end_time_);
  // Closing a writer that was not open is no failure: a run without --wav still returns true.
  const bool was_open = wav_.is_open();
  if (!wav_.close() && was_open) wav_failed_ = true;
  return !wav_failed_;
}

// Runs the steps due now; a wait schedules the rest. After the last step the
// machine is switched off, as "quit" does.
void HeadlessHost::run_steps(pc::Machine& m, pc::Nanos when) {
  while (next_ < setup_.steps.size()) {
    // next_ moves on before the step runs, so the event queued by a wait resumes at the step after
    // it.
    const ScriptStep& s = setup_.steps[next_++];
    switch (s.kind) {
      case ScriptStep::Kind::Wait:
        // Counts from the event's due time, so waits add up exactly.
        m.sched.schedule(when + s.duration, [this, &m](pc::Nanos t) { run_steps(m, t); });
        return;
      case ScriptStep::Kind::Key:
        if (auto* kb = m.find<pc::KeyboardBios>()) kb->push_key(s.key);
        break;
      case ScriptStep::Kind::Mouse:
        // Script coordinates are doubled for the driver: 160,100 becomes 320,200.
        if (auto* mouse = m.find<pc::MouseDriver>()) mouse->set_position(2 * s.x, 2 * s.y);
        break;
      case ScriptStep::Kind::Down:
        if (auto* mouse = m.find<pc::MouseDriver>()) mouse->press(s.button);
        break;
      case ScriptStep::Kind::Up:
        if (auto* mouse = m.find<pc::MouseDriver>()) mouse->release(s.button);
        break;
      case ScriptStep::Kind::Shot: shot(m, s); break;
      case ScriptStep::Kind::Quit: m.power_off(0);
    }
  }
  m.power_off(0);
}

void HeadlessHost::shot(pc::Machine& m, const ScriptStep& s) {
  std::string path = s.path;
  if (!path.empty() && path[0] != '/' && !setup_.shot_dir.empty())
    path = setup_.shot_dir + "/" + path;
  auto* vga = m.find<pc::video::Vga>();
  if (!vga || !write_shot(path, pc::video::render_picture(*vga))) {
    // A failed shot is counted and the script goes on.
    ++failed_shots_;
    end_console_line();
    std::fprintf(stderr, "mp64: script line %d: cannot write %s\n", s.line, path.c_str());
  }
}

}  // namespace host
