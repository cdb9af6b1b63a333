// SPDX-License-Identifier: MIT
#include "pc/pit.h"

namespace pc {

Pit::Pit(Machine& m) : m_(m) {
  m.io.claim(0x40, 4, this);
  arm();
}

// Restarts channel 0's period from the present moment; cancelling the queued event keeps a single
// chain raising IRQ 0.
void Pit::arm() {
  if (event_) m_.sched.cancel(event_);
  ch_[0].start = m_.now();
  // For divisor 65536, step_ is 54925401 ns and step_rest_ 184018, so the seventh period is the
  // first to gain an extra nanosecond.
  const uint64_t per_period = uint64_t(ch_[0].divisor) * kSecond;  // in 1/kClockHz ns
  step_ = per_period / kClockHz;
  step_rest_ = per_period % kClockHz;
  end_ = ch_[0].start;
  end_rest_ = 0;
  schedule_next();
}

void Pit::schedule_next() {
  end_ += step_;
  end_rest_ += step_rest_;
  if (end_rest_ >= kClockHz) {
    end_rest_ -= kClockHz;
    ++end_;
  }
  event_ = m_.sched.schedule(end_, on_period, this);
}

void Pit::on_period(void* pit, Nanos) {
  Pit& t = *static_cast<Pit*>(pit);
  t.m_.pic.raise(0);
  // Counts from end_, not from the clock, so a late delivery shifts no later period.
  t.schedule_next();
}

void Pit::load(int c) {
  // A reload of 0 stands for the full 65536 counts.
  ch_[c].divisor = ch_[c].reload ? ch_[c].reload : 65536;
  if (c == 0) arm();
}

uint16_t Pit::current_count(int c) const {
  if (c != 0) return uint16_t(ch_[c].divisor);
  Nanos dt = m_.now() - ch_[0].start;
  // Whole seconds are converted apart: dt * kClockHz as one product would overflow 64 bits after
  // about 4.3 hours.
  uint64_t elapsed = dt / kSecond * kClockHz + dt % kSecond * kClockHz / kSecond;
  // Runs from the divisor down to 1; a full 65536 reads as 0.
  uint32_t left = ch_[0].divisor - uint32_t(elapsed % ch_[0].divisor);
  return uint16_t(left);
}

uint8_t Pit::in8(uint16_t port) {
  int c = port - 0x40;
  if (c > 2) return 0xFF;
  Channel& ch = ch_[c];
  uint16_t v = ch.latched ? ch.latch : current_count(c);
  uint8_t out;
  if (ch.access == 1) {
    out = uint8_t(v);
    ch.latched = false;
  } else if (ch.access == 2) {
    out = uint8_t(v >> 8);
    ch.latched = false;
  } else {
    out = ch.latch_low_next ? uint8_t(v) : uint8_t(v >> 8);
    // The latch holds until its high byte is read, so both halves come from one count.
    if (!ch.latch_low_next) ch.latched = false;
    ch.latch_low_next = !ch.latch_low_next;
  }
  return out;
}

void Pit::out8(uint16_t port, uint8_t value) {
  int c = port - 0x40;
  if (c == 3) {  // control word
    last_control_ = value;
    int sel = value >> 6;
    if (sel == 3) return;  // read-back: not on the 8253
    uint8_t access = (value >> 4) & 3;
    if (access == 0) {  // counter latch
      ch_[sel].latched = true;
      ch_[sel].latch = current_count(sel);
      ch_[sel].latch_low_next = true;
      return;
    }
    ch_[sel].access = access;
    ch_[sel].mode = (value >> 1) & 7;
    ch_[sel].low_next = true;
    return;
  }
  Channel& ch = ch_[c];
  switch (ch.access) {
    case 1:
      ch.reload = value;
      load(c);
      break;
    case 2:
      ch.reload = uint16_t(value << 8);
      load(c);
      break;
    default:
      if (ch.low_next) {
        // The old divisor stays in force until the high byte arrives: A9h then 04h loads 04A9h,
        // 1193 counts, about 1000 Hz.
        ch.reload = uint16_t((ch.reload & 0xFF00) | value);
        ch.low_next = false;
      } else {
        ch.reload = uint16_t((ch.reload & 0x00FF) | (value << 8));
        ch.low_next = true;
        load(c);
      }
  }
}

}  // namespace pc
