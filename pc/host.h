// SPDX-License-Identifier: MIT
// The one door from the machine to the platform: time, frames, sound.
// Input reaches the machine the other way, through the keyboard BIOS and the
// mouse driver, from events the host schedules.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/scheduler.h"

namespace pc {

class Machine;

// What a sound card's DAC got: sample rate, channels and bits per sample
// (8-bit samples are unsigned, 16-bit samples signed little-endian).
struct AudioFormat {
  int rate = 22050;
  int channels = 1;
  int bits = 8;
  bool operator==(const AudioFormat&) const = default;
};

class Host {
 public:
  virtual ~Host() = default;
  // True when the machine's clock follows the real clock (a window).
  virtual bool realtime() const = 0;
  // Called once when the machine starts: the host schedules its first events.
  virtual void attach(Machine& /*m*/) {}
  // Realtime hosts bring the machine's clock up to the wall clock here.
  virtual void sync_clock(Machine& /*m*/) {}
  // The program waits for something (a key, a retrace) until `until` at the latest:
  // a realtime host may sleep; a headless host does nothing, the clock jumps.
  virtual void idle(Machine& /*m*/, Nanos /*until*/) {}
  // A vertical retrace began: the monitor shows a new picture.
  virtual void retrace(Machine& /*m*/) {}
  // Samples a sound card produced, in its own format.
  virtual void audio(const AudioFormat& /*format*/, const uint8_t* /*data*/, size_t /*bytes*/) {}
};

}  // namespace pc
