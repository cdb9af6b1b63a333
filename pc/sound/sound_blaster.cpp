// SPDX-License-Identifier: MIT
// Command rules from Creative's DSP and mixer documentation for the Sound
// Blaster, Sound Blaster Pro and Sound Blaster 16.
#include "pc/sound/sound_blaster.h"

#include <algorithm>

#include "pc/sound/dma.h"

namespace pc {

namespace {
constexpr uint16_t kMixerIndex = 0x04;
constexpr uint16_t kMixerData = 0x05;
constexpr uint16_t kReset = 0x06;
constexpr uint16_t kReadData = 0x0A;
constexpr uint16_t kWrite = 0x0C;  // write: command or data; read: write status
constexpr uint16_t kReadStatus = 0x0E;

// The DSP answers a reset within a few tens of microseconds; it is busy for a
// moment after each byte written.
constexpr Nanos kResetLatency = 30 * kMicro;
constexpr Nanos kWriteBusy = 1500;
// How often the DMA output reaches the host.
constexpr Nanos kChunk = 5 * kMilli;

constexpr uint8_t kSilence = 0x80;

uint8_t params_of(uint8_t command) {
  switch (command) {
    case 0x10: return 1;  // direct 8-bit output
    case 0x14: return 2;  // 8-bit single-cycle DMA output
    case 0x24: return 2;  // 8-bit single-cycle DMA input
    case 0x40: return 1;  // time constant
    case 0x48: return 2;  // block size for the high-speed commands
    case 0xE0: return 1;  // identification: answers the byte inverted
    default: return 0;
  }
}
}  // namespace

SoundBlaster::SoundBlaster(Machine& m, Dma& dma, SbModel model, uint16_t port, int irq,
                           int dma_channel)
    : m_(m), dma_(dma), model_(model), base_(port), irq_(irq), dma_channel_(dma_channel & 3) {
  m.io.claim(base_, 0x10, this);
  reset_mixer();
}

SoundBlaster::~SoundBlaster() {
  if (xfer_.event) m_.sched.cancel(xfer_.event);
  m_.io.release(base_, 0x10, this);
}

uint16_t SoundBlaster::version() const {
  switch (model_) {
    case SbModel::Sb: return 0x0201;
    case SbModel::SbPro: return 0x0302;
    case SbModel::Sb16: return 0x0405;
  }
  return 0x0201;
}

bool SoundBlaster::stereo() const {
  return model_ != SbModel::Sb && (mixer_[0x0E] & 0x02);
}

// --- DSP ----------------------------------------------------------------

bool SoundBlaster::in_reset_wait(Nanos t) {
  if (reset_answer_pending_ && t >= reset_ready_at_) {
    reset_answer_pending_ = false;
    output_.push_back(0xAA);
  }
  return reset_high_ || reset_answer_pending_;
}

void SoundBlaster::reset_dsp() {
  stop_transfer();
  output_.clear();
  command_ = 0;
  params_needed_ = params_got_ = 0;
  speaker_ = false;
  irq_pending_ = false;
}

void SoundBlaster::stop_transfer() {
  if (xfer_.event) m_.sched.cancel(xfer_.event);
  xfer_ = Transfer{};
}

void SoundBlaster::raise_irq() {
  // The line stays up until the program reads the read status port: a second
  // request before that makes no new edge at the interrupt controller.
  if (irq_pending_) return;
  irq_pending_ = true;
  m_.pic.raise(irq_);
}

void SoundBlaster::write_command(uint8_t value) {
  if (params_needed_ > 0) {
    params_[params_got_++] = value;
    if (params_got_ == params_needed_) {
      params_needed_ = 0;
      run_command();
    }
    return;
  }
  command_ = value;
  params_got_ = 0;
  params_needed_ = params_of(value);
  if (params_needed_ == 0) run_command();
}

void SoundBlaster::run_command() {
  uint16_t word = uint16_t(params_[0] | params_[1] << 8);
  switch (command_) {
    case 0x10: break;  // a direct sample: not part of a DMA stream, not kept
    case 0x14: start_transfer(uint32_t(word) + 1, false, false); break;
    case 0x24: start_transfer(uint32_t(word) + 1, true, false); break;
    case 0x40: time_constant_ = params_[0]; break;
    case 0x48: block_size_ = word; break;
    case 0x91: start_transfer(uint32_t(block_size_) + 1, false, true); break;
    case 0xD1: speaker_ = true; break;
    case 0xD3: speaker_ = false; break;
    case 0xD8: output_.push_back(speaker_ ? 0xFF : 0x00); break;
    case 0xE0: output_.push_back(uint8_t(~params_[0])); break;
    case 0xE1:
      output_.push_back(uint8_t(version() >> 8));
      output_.push_back(uint8_t(version()));
      break;
    case 0xF2: raise_irq(); break;
    default: break;  // not understood: ignored
  }
}

void SoundBlaster::start_transfer(uint32_t length, bool input, bool high_speed) {
  stop_transfer();
  xfer_.active = true;
  xfer_.input = input;
  xfer_.high_speed = high_speed;
  xfer_.length = length;
  xfer_.start = m_.now();
  block_start_ = xfer_.start;
  // The time constant counts microseconds per byte: 1,000,000 / (256 - tc)
  // bytes a second, shared by both channels in stereo.
  xfer_.period = Nanos(256 - time_constant_) * kMicro;
  int channels = !input && stereo() ? 2 : 1;
  xfer_.format = AudioFormat{
      int((kSecond + xfer_.period * channels / 2) / (xfer_.period * channels)), channels, 8};
  Nanos first = xfer_.start + std::min<Nanos>(kChunk, xfer_.period * length);
  xfer_.event = m_.sched.schedule(first, on_step, this);
}

void SoundBlaster::on_step(void* sb, Nanos when) {
  static_cast<SoundBlaster*>(sb)->step_transfer(when);
}

void SoundBlaster::step_transfer(Nanos when) {
  Transfer& x = xfer_;
  x.event = 0;
  if (!x.active) return;
  if (x.stalled) {
    if (!dma_.ready(dma_channel_)) {
      x.event = m_.sched.schedule(when + kChunk, on_step, this);
      return;
    }
    // The DSP waited for its channel: the rest of the block plays from now.
    x.start = when - x.done * x.period;
    x.stalled = false;
  }
  uint64_t due = std::min<uint64_t>(x.length, (when - x.start) / x.period);
  if (due > x.done) {
    size_t want = size_t(due - x.done);
    scratch_.resize(want);
    size_t got;
    if (x.input) {
      std::fill(scratch_.begin(), scratch_.end(), kSilence);  // nothing at the input
      got = dma_.write(dma_channel_, scratch_.data(), want);
    } else {
      got = dma_.read(dma_channel_, scratch_.data(), want);
      // The SB16 has no speaker switch for DMA output; the older cards mute it.
      if (!speaker_ && model_ != SbModel::Sb16) std::fill_n(scratch_.begin(), got, kSilence);
      if (got)
        if (Host* h = m_.host()) h->audio(x.format, scratch_.data(), got);
    }
    x.done += uint32_t(got);
    if (got < want) x.stalled = true;
  }
  if (x.done >= x.length) {
    last_block_end_ = when;
    x = Transfer{};
    raise_irq();
    return;
  }
  Nanos next = x.stalled ? when + kChunk
                         : std::min(x.start + (x.done + kChunk / x.period + 1) * x.period,
                                    x.start + x.length * x.period);
  x.event = m_.sched.schedule(next, on_step, this);
}

// --- mixer --------------------------------------------------------------

void SoundBlaster::reset_mixer() {
  std::fill(std::begin(mixer_), std::end(mixer_), uint8_t(0));
  // Volumes at their power-on middle settings, output filter on, mono.
  mixer_[0x04] = mixer_[0x22] = mixer_[0x26] = 0x99;
  mixer_[0x0E] = 0x00;
}

uint8_t SoundBlaster::read_mixer() const {
  switch (mixer_index_) {
    case 0x80:  // interrupt setup
      if (model_ != SbModel::Sb16) return 0xFF;
      switch (irq_) {
        case 2:
        case 9: return 0x01;  // one bus line: IRQ 2 on an XT, 9 on an AT
        case 5: return 0x02;
        case 7: return 0x04;
        case 10: return 0x08;
        default: return 0x00;
      }
    case 0x81:  // DMA setup: the 8-bit channel's bit, and the 16-bit channel 5
      if (model_ != SbModel::Sb16) return 0xFF;
      return uint8_t(0x20 | (dma_channel_ == 2 ? 0 : 1u << dma_channel_));
    case 0x82:  // interrupt status: bit 0 the 8-bit DMA interrupt
      if (model_ != SbModel::Sb16) return 0xFF;
      return irq_pending_ ? 0x01 : 0x00;
    default: return mixer_[mixer_index_];
  }
}

void SoundBlaster::write_mixer(uint8_t value) {
  if (mixer_index_ == 0x00) {
    reset_mixer();
    return;
  }
  if (mixer_index_ >= 0x80 && mixer_index_ <= 0x82) return;  // the setup follows the options
  mixer_[mixer_index_] = value;
}

// --- ports --------------------------------------------------------------

uint8_t SoundBlaster::in8(uint16_t port) {
  Nanos t = bus_.access(m_.now());
  bool waiting = in_reset_wait(t);
  switch (uint16_t(port - base_)) {
    case kMixerIndex: return model_ == SbModel::Sb ? 0xFF : mixer_index_;
    case kMixerData: return model_ == SbModel::Sb ? 0xFF : read_mixer();
    case kReadData:
      if (!output_.empty()) {
        last_read_ = output_.front();
        output_.pop_front();
      }
      return last_read_;
    case kWrite:
      return uint8_t(0x7F | (waiting || t < busy_until_ || high_speed_busy(t) ? 0x80 : 0));
    case kReadStatus:
      irq_pending_ = false;  // acknowledges the 8-bit interrupt
      return uint8_t(0x7F | (output_.empty() ? 0 : 0x80));
    default: return 0xFF;
  }
}

void SoundBlaster::out8(uint16_t port, uint8_t value) {
  Nanos t = bus_.access(m_.now());
  switch (uint16_t(port - base_)) {
    case kMixerIndex: mixer_index_ = value; break;
    case kMixerData:
      if (model_ != SbModel::Sb) write_mixer(value);
      break;
    case kReset:
      if (value & 1) {
        reset_high_ = true;
        reset_answer_pending_ = false;
        reset_dsp();
      } else if (reset_high_) {
        reset_high_ = false;
        reset_answer_pending_ = true;
        reset_ready_at_ = t + kResetLatency;
      }
      break;
    case kWrite:
      // Until the reset's answer the DSP runs no firmware; in high-speed mode it
      // takes nothing until the block ends.
      if (in_reset_wait(t) || high_speed_busy(t)) break;
      busy_until_ = t + kWriteBusy;
      write_command(value);
      break;
    default: break;
  }
}

}  // namespace pc
