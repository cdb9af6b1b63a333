// SPDX-License-Identifier: MIT
// The 8253 timer: channel 0 drives IRQ 0 at 1,193,182 Hz / divisor; channel 2
// and the control writes are kept for whoever asks (tests, the speaker).
#pragma once
#include <cstdint>

#include "pc/io_bus.h"
#include "pc/machine.h"

namespace pc {

class Pit : public Device, public PortHandler {
 public:
  static constexpr uint64_t kClockHz = 1193182;

  explicit Pit(Machine& m);
  const char* name() const override { return "pit"; }

  uint32_t divisor(int channel) const { return ch_[channel].divisor; }
  uint8_t mode(int channel) const { return ch_[channel].mode; }
  uint8_t last_control() const { return last_control_; }
  // Channel 0's interrupt rate in Hz.
  double rate_hz() const { return double(kClockHz) / divisor(0); }

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

 private:
  struct Channel {
    uint32_t divisor = 65536;
    uint16_t reload = 0;
    uint8_t access = 3;  // 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;
    bool low_next = true;
    bool latched = false;
    uint16_t latch = 0;
    bool latch_low_next = true;
    Nanos start = 0;
  };
  void load(int channel);
  void arm();
  void schedule_next();
  static void on_period(void* pit, Nanos when);
  uint16_t current_count(int channel) const;

  Machine& m_;
  Channel ch_[3];
  uint8_t last_control_ = 0;
  Scheduler::Id event_ = 0;
  // The end of channel 0's current period, kept exact in clock counts so that the rate never
  // drifts: start + floor(periods x divisor x 1 s / clock) is end_ with end_rest_ / kClockHz
  // of a nanosecond left over, and each period adds step_ and step_rest_ (no division a period).
  Nanos end_ = 0;
  uint64_t end_rest_ = 0;
  Nanos step_ = 0;
  uint64_t step_rest_ = 0;
};

}  // namespace pc
