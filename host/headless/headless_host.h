// SPDX-License-Identifier: MIT
// The host without a window: virtual time runs by itself, the script's steps
// are events in the machine's scheduler, shots are PNG files, sound goes to a
// WAV file, and a virtual time limit ends a run that would not end.
#pragma once
#include <string>
#include <vector>

#include "host/headless/script.h"
#include "host/headless/wav_writer.h"
#include "pc/host.h"

namespace host {

struct HeadlessSetup {
  std::vector<ScriptStep> steps;
  bool scripted = false;     // the end of the script switches the machine off
  std::string shot_dir;      // shots with a relative name go here
  std::string wav;           // empty: no sound file
  pc::Nanos time_limit = 0;  // 0: none
};

class HeadlessHost : public pc::Host {
 public:
  static constexpr int kTimeLimitExit = 3;

  explicit HeadlessHost(HeadlessSetup setup);
  bool realtime() const override { return false; }
  void attach(pc::Machine& m) override;
  void retrace(pc::Machine& m) override;
  void audio(const pc::AudioFormat& format, const uint8_t* data, size_t bytes) override;

  // Closes the WAV file and gives it its name (keep), or removes it (a run
  // that was stopped); call once the run has ended. False when the sound
  // file could not be written whole (wav_error() says why).
  bool finish(bool keep = true);
  // Set when the WAV file could not be made: wav_error() says why.
  bool wav_failed() const { return wav_failed_; }
  const std::string& wav_error() const { return wav_.error(); }
  // The machine is about to go: the WAV file's timeline ends at its clock now.
  void detach();
  uint64_t retraces() const { return retraces_; }
  int failed_shots() const { return failed_shots_; }

 private:
  void run_steps(pc::Machine& m, pc::Nanos when);
  void shot(pc::Machine& m, const ScriptStep& step);

  HeadlessSetup setup_;
  size_t next_ = 0;
  uint64_t retraces_ = 0;
  int failed_shots_ = 0;
  bool wav_failed_ = false;
  WavWriter wav_;
  pc::Machine* machine_ = nullptr;  // the clock the WAV file follows
  pc::Nanos end_time_ = 0;          // its clock when it went (detached_)
  bool detached_ = false;
};

}  // namespace host
