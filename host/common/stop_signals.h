// SPDX-License-Identifier: MIT
// SIGTERM, SIGINT and SIGHUP end a run cleanly: the handler only notes the
// signal, and the machine is switched off at its next safe point, so the
// program's open files are dropped (pc/dos/dos_files.h), the window is closed
// and the terminal left as it was, and the run exits with 128 + the signal.
#pragma once
#include "pc/host.h"

namespace host {

// Installs the handlers (before a window opens, so that it keeps them) and
// puts the previous ones back.
void install_stop_signals();
void restore_stop_signals();
// The signal that asked the run to stop, 0 when none came.
int stop_signal();
// For tests: forget a signal that came.
void clear_stop_signal();

// Wraps the run's host: at every safe point a noted signal switches the
// machine off with exit code 128 + the signal.
class StopOnSignal : public pc::Host {
 public:
  explicit StopOnSignal(pc::Host& inner) : inner_(inner) {}
  bool realtime() const override { return inner_.realtime(); }
  void attach(pc::Machine& m) override { inner_.attach(m); }
  void sync_clock(pc::Machine& m) override;
  void idle(pc::Machine& m, pc::Nanos until) override { inner_.idle(m, until); }
  void retrace(pc::Machine& m) override { inner_.retrace(m); }
  void audio(const pc::AudioFormat& f, const uint8_t* data, size_t bytes) override {
    inner_.audio(f, data, bytes);
  }

 private:
  pc::Host& inner_;
};

}  // namespace host
