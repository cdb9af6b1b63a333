// SPDX-License-Identifier: MIT
// Register rules from the UltraSound SDK's description of the GF1.
#include "pc/sound/gus.h"

#include <algorithm>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pc {

namespace {
// Offsets from the base port.
constexpr uint16_t kMixControl = 0x000;
constexpr uint16_t kIrqStatus = 0x006;
constexpr uint16_t kIrqDmaControl = 0x00B;
constexpr uint16_t kVoiceSelect = 0x102;
constexpr uint16_t kRegisterSelect = 0x103;
constexpr uint16_t kDataLow = 0x104;
constexpr uint16_t kDataHigh = 0x105;
constexpr uint16_t kDramData = 0x107;

// Global registers.
constexpr uint8_t kActiveVoices = 0x0E;
constexpr uint8_t kDramDmaControl = 0x41;
constexpr uint8_t kDmaStart = 0x42;
constexpr uint8_t kDramLow = 0x43;
constexpr uint8_t kDramHigh = 0x44;
constexpr uint8_t kTimerControl = 0x45;
constexpr uint8_t kSamplingControl = 0x49;
constexpr uint8_t kReset = 0x4C;
constexpr uint8_t kIrqSource = 0x8F;
constexpr uint8_t kRead = 0x80;  // a voice register's number + 80h reads it

constexpr uint8_t kRun = 0x01;
constexpr uint8_t kDacEnable = 0x02;

// How often the output reaches the host: a host that plays as it goes gets it every 5 ms; one
// that only collects it (headless, the machine's clock as fast as it can go) in fewer, longer
// pieces of the same samples, which spares the mixer's set-up per piece.
constexpr Nanos kChunk = 5 * kMilli;
constexpr Nanos kCollectedChunk = 40 * kMilli;
constexpr size_t kBatch = 2048;  // frames mixed at a time: a 40 ms piece at any rate fits

uint16_t high_of(uint32_t x) {
  return uint16_t((x >> 16) & 0x1FFF);
}
uint16_t low_of(uint32_t x) {
  return uint16_t(x);
}
void set_high(uint32_t& x, uint16_t v) {
  x = (x & 0xFFFF) | uint32_t(v & 0x1FFF) << 16;
}
void set_low(uint32_t& x, uint16_t v) {
  x = (x & 0xFFFF0000u) | v;
}
}  // namespace

Gus::Gus(Machine& m, uint16_t port)
    : m_(m), base_(port), dram_(kDramSize, 0), left_(kBatch), right_(kBatch) {
  m.io.claim(base_, 0x10, this);
  m.io.claim(uint16_t(base_ + 0x100), 8, this);
  m.io.route_out8(uint16_t(base_ + kVoiceSelect), this, on_voice_select, this);
  m.io.route_out8(uint16_t(base_ + kRegisterSelect), this, on_register_select, this);
  m.io.route_out8(uint16_t(base_ + kDataLow), this, on_data_low, this);
  m.io.route_out16(uint16_t(base_ + kDataLow), this, on_data_word, this);
  m.io.route_out8(uint16_t(base_ + kDataHigh), this, on_data_high, this);
  m.io.route_out8(uint16_t(base_ + kDramData), this, on_dram_data, this);
}

Gus::~Gus() {
  if (event_) m_.sched.cancel(event_);
  m_.io.release(base_, 0x10, this);
  m_.io.release(uint16_t(base_ + 0x100), 8, this);
}

namespace {
constexpr bool word_register(uint8_t reg) {
  switch (reg & 0x7F) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x09:
    case 0x0A:
    case 0x0B: return true;
    default: return reg == kDmaStart || reg == kDramLow;
  }
}

// The same as a table, for the register select's write.
constexpr std::array<bool, 256> kWordRegisters = [] {
  std::array<bool, 256> t{};
  for (int r = 0; r < 256; ++r) t[size_t(r)] = word_register(uint8_t(r));
  return t;
}();
}  // namespace

bool Gus::is_word_register(uint8_t reg) {
  return word_register(reg);
}

// --- output -----------------------------------------------------------

void Gus::restart_clock(Nanos at) {
  clock_start_ = at;
  frames_ = 0;
  rendered_to_ = ~Nanos(0);
}

// Out of line: the register writes that find the output up to date stay small.
__attribute__((noinline)) void Gus::render_to(Nanos t) {
  if (t == rendered_to_) return;
  if (!(reset_ & kRun) || t <= clock_start_) return;
  rendered_to_ = t;
  // kVoiceClock frames take exactly `active` seconds.
  const Nanos unit = Nanos(active_) * kSecond;
  Nanos d = t - clock_start_;
  uint64_t due = d / unit * kVoiceClock + d % unit * kVoiceClock / unit;
  if (due > frames_) {
    render(size_t(due - frames_));
    frames_ = due;
  }
  while (frames_ >= kVoiceClock) {
    clock_start_ += unit;
    frames_ -= kVoiceClock;
  }
}

void Gus::render(size_t frames) {
  const bool dac = reset_ & kDacEnable;
  while (frames > 0) {
    size_t n = std::min(frames, kBatch);
    std::fill_n(left_.begin(), n, 0);
    std::fill_n(right_.begin(), n, 0);
    for (int v = 0; v < active_; ++v)
      if (voices_[size_t(v)].running())  // a stopped voice costs no call
        gus_mix_voice(voices_[size_t(v)], dram_.data(), left_.data(), right_.data(), n);
    size_t at = pending_.size();
    pending_.resize(at + n * 4);
    uint8_t* out = pending_.data() + at;
    size_t i = 0;
#if defined(__SSE2__)
    // Eight frames at a time: the saturating pack is the clip.
    for (; dac && i + 8 <= n; i += 8) {
      const __m128i l =
          _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&left_[i])),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(&left_[i + 4])));
      const __m128i r =
          _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&right_[i])),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(&right_[i + 4])));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_unpacklo_epi16(l, r));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i + 16), _mm_unpackhi_epi16(l, r));
    }
#endif
    for (; i < n; ++i) {
      // The voices add up at the DAC; a sum beyond 16 bits clips.
      int32_t l = dac ? std::clamp<int32_t>(left_[i], -32768, 32767) : 0;
      int32_t r = dac ? std::clamp<int32_t>(right_[i], -32768, 32767) : 0;
      out[4 * i + 0] = uint8_t(l);
      out[4 * i + 1] = uint8_t(uint16_t(l) >> 8);
      out[4 * i + 2] = uint8_t(r);
      out[4 * i + 3] = uint8_t(uint16_t(r) >> 8);
    }
    frames -= n;
  }
}

void Gus::send() {
  if (pending_.empty()) return;
  if (Host* h = m_.host())
    h->audio(AudioFormat{output_rate(), 2, 16}, pending_.data(), pending_.size());
  pending_.clear();
}

void Gus::flush() {
  render_to(m_.now());
  send();
}

Nanos Gus::chunk() const {
  return m_.host() && !m_.realtime() ? kCollectedChunk : kChunk;
}

void Gus::arm() {
  if (event_) m_.sched.cancel(event_);
  event_ = m_.sched.schedule(m_.now() + chunk(), on_tick, this);
}

void Gus::on_tick(void* gus, Nanos when) {
  Gus& g = *static_cast<Gus*>(gus);
  g.event_ = 0;
  g.render_to(when);
  g.send();
  g.event_ = g.m_.sched.schedule(when + g.chunk(), on_tick, gus);
}

// --- registers ----------------------------------------------------------

void Gus::reset_voices() {
  voices_.fill(GusVoice{});
  active_ = 14;
  active_register_ = 0xCD;
  dma_control_ = sampling_control_ = timer_control_ = 0;
}

void Gus::set_reset(uint8_t value) {
  bool was_running = reset_ & kRun;
  reset_ = value & 0x07;
  if (!(reset_ & kRun)) {
    // Held in reset: the synthesizer stops and its registers take their
    // power-on values; the DRAM keeps its contents.
    if (was_running) {
      send();
      if (event_) m_.sched.cancel(event_);
      event_ = 0;
    }
    reset_voices();
  } else if (!was_running) {
    restart_clock(m_.now());
    arm();
  }
}

void Gus::set_active(uint8_t value) {
  send();
  active_register_ = uint8_t(value | 0xC0);
  active_ = std::clamp((value & 0x1F) + 1, 14, kVoices);
  restart_clock(m_.now());
}

// Always inlined, into the routines per register that kWordWrites and kHighWrites hold: there the
// switch below folds away.
__attribute__((always_inline)) inline void Gus::write_register(uint8_t reg, uint16_t value) {
  // The voices' registers, the active voices and the reset change what plays; the DRAM
  // address, DMA, timer and sampling registers do not, and uploads write them all the time.
  if (reg <= kActiveVoices || reg == kReset) catch_up();
  GusVoice& v = voices_[voice_select_];
  switch (reg) {
    case 0x00: {  // voice control
      uint8_t c = uint8_t(value);
      if (c & GusVoice::kStop) c |= GusVoice::kStopped;
      v.control = c;
      break;
    }
    case 0x01: v.frequency = value; break;
    case 0x02: set_high(v.start, value); break;
    case 0x03: set_low(v.start, value); break;
    case 0x04: set_high(v.end, value); break;
    case 0x05: set_low(v.end, value); break;
    case 0x06: v.ramp_rate = uint8_t(value); break;
    case 0x07: v.ramp_start = uint8_t(value); break;
    case 0x08: v.ramp_end = uint8_t(value); break;
    case 0x09: v.volume = value; break;
    case 0x0A: set_high(v.position, value); break;
    case 0x0B: set_low(v.position, value); break;
    case 0x0C: v.pan = uint8_t(value & 0x0F); break;
    case 0x0D: v.ramp_control = uint8_t(value); break;
    case kActiveVoices: set_active(uint8_t(value)); break;
    case kDramDmaControl: dma_control_ = uint8_t(value); break;
    case kDramLow: dram_address_ = (dram_address_ & 0xFF0000u) | value; break;
    case kDramHigh: dram_address_ = (dram_address_ & 0xFFFFu) | uint32_t(value & 0xFF) << 16; break;
    case kTimerControl: timer_control_ = uint8_t(value); break;
    case kSamplingControl: sampling_control_ = uint8_t(value); break;
    case kReset: set_reset(uint8_t(value)); break;
    default: break;  // DMA start, timer counts, sampling rate, joystick trim: no function here
  }
}

uint16_t Gus::read_register(uint8_t reg) {
  render_to(m_.now());  // positions and stop bits as of now
  const GusVoice& v = voices_[voice_select_];
  switch (reg) {
    case kRead | 0x00: return v.control;
    case kRead | 0x01: return v.frequency;
    case kRead | 0x02: return high_of(v.start);
    case kRead | 0x03: return low_of(v.start);
    case kRead | 0x04: return high_of(v.end);
    case kRead | 0x05: return low_of(v.end);
    case kRead | 0x06: return v.ramp_rate;
    case kRead | 0x07: return v.ramp_start;
    case kRead | 0x08: return v.ramp_end;
    case kRead | 0x09: return v.volume;
    case kRead | 0x0A: return high_of(v.position);
    case kRead | 0x0B: return low_of(v.position);
    case kRead | 0x0C: return v.pan;
    case kRead | 0x0D: return v.ramp_control;
    case kRead | kActiveVoices: return active_register_;
    case kIrqSource: return 0xFF;                               // no wave or ramp interrupt pending
    case kDramDmaControl: return uint8_t(dma_control_ & 0xBF);  // bit 6: no DMA interrupt
    case kSamplingControl: return uint8_t(sampling_control_ & 0xBF);
    case kReset: return reset_;
    default: return 0x00;
  }
}

// --- ports --------------------------------------------------------------

uint8_t Gus::in8(uint16_t port) {
  switch (uint16_t(port - base_)) {
    case kIrqStatus: return 0x00;  // nothing pending
    case kVoiceSelect: return voice_select_;
    case kRegisterSelect: return register_select_;
    case kDataLow:
      return is_word_register(register_select_) ? uint8_t(read_register(register_select_)) : 0x00;
    case kDataHigh: {
      uint16_t v = read_register(register_select_);
      return is_word_register(register_select_) ? uint8_t(v >> 8) : uint8_t(v);
    }
    case kDramData: return dram_[dram_address()];
    default: return 0xFF;
  }
}

template <uint8_t R>
void Gus::write_word(Gus& g, uint16_t value) {
  g.write_register(R, kWordRegisters[R] ? value : uint16_t(value >> 8));
}

template <uint8_t R>
void Gus::write_high(Gus& g, uint8_t value) {
  g.write_register(R, kWordRegisters[R] ? uint16_t(g.data_low_ | value << 8) : value);
}

const std::array<Gus::WordWrite, 256> Gus::kWordWrites =
    []<size_t... R>(std::index_sequence<R...>) {
  return std::array<WordWrite, 256>{&write_word<uint8_t(R)>...};
}
(std::make_index_sequence<256>());

const std::array<Gus::HighWrite, 256> Gus::kHighWrites =
    []<size_t... R>(std::index_sequence<R...>) {
  return std::array<HighWrite, 256>{&write_high<uint8_t(R)>...};
}
(std::make_index_sequence<256>());

bool Gus::out16(uint16_t port, uint16_t value) {
  if (uint16_t(port - base_) != kDataLow) return false;  // the bus splits it
  data_low_ = uint8_t(value);
  kWordWrites[register_select_](*this, value);
  return true;
}

void Gus::out8(uint16_t port, uint8_t value) {
  switch (uint16_t(port - base_)) {
    case kMixControl: mix_control_ = value; break;
    case kIrqDmaControl: irq_dma_control_ = value; break;
    case kVoiceSelect: voice_select_ = value & 0x1F; break;
    case kRegisterSelect: on_register_select(this, value); break;
    // A 16-bit register takes its low byte here and is written with the high byte.
    case kDataLow: data_low_ = value; break;
    case kDataHigh: kHighWrites[register_select_](*this, value); break;
    case kDramData: dram_[dram_address()] = value; break;
    default: break;
  }
}

void Gus::on_voice_select(void* gus, uint8_t value) {
  static_cast<Gus*>(gus)->voice_select_ = value & 0x1F;
}

void Gus::on_register_select(void* gus, uint8_t value) {
  Gus& g = *static_cast<Gus*>(gus);
  g.register_select_ = value;
}

void Gus::on_data_low(void* gus, uint8_t value) {
  static_cast<Gus*>(gus)->data_low_ = value;
}

bool Gus::on_data_word(void* gus, uint16_t value) {
  Gus& g = *static_cast<Gus*>(gus);
  g.data_low_ = uint8_t(value);
  kWordWrites[g.register_select_](g, value);
  return true;
}

void Gus::on_data_high(void* gus, uint8_t value) {
  Gus& g = *static_cast<Gus*>(gus);
  kHighWrites[g.register_select_](g, value);
}

void Gus::on_dram_data(void* gus, uint8_t value) {
  Gus& g = *static_cast<Gus*>(gus);
  g.dram_[g.dram_address()] = value;
}

}  // namespace pc
