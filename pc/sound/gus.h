// SPDX-License-Identifier: MIT
// The Gravis UltraSound's GF1: 1 MB of DRAM reached by I/O (registers 43h/44h,
// data at base+107h), the register file behind base+103h (select), base+104h
// (16-bit data) and base+105h (8-bit data or high byte), the voice select at
// base+102h, and up to 32 voices mixed into 16-bit stereo at 617,400 Hz / the
// number of active voices. The output is rendered by scheduler events and
// brought up to date before every register access, so that it follows the
// program's writes in time order.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "pc/host.h"
#include "pc/io_bus.h"
#include "pc/machine.h"
#include "pc/sound/gus_voice.h"

namespace pc {

class Gus final : public Device, public PortHandler {
 public:
  static constexpr uint32_t kDramSize = 0x100000;
  static constexpr int kVoices = 32;
  static constexpr uint32_t kVoiceClock = 617400;  // output rate x active voices

  Gus(Machine& m, uint16_t port);
  ~Gus() override;
  const char* name() const override { return "ultrasound"; }

  // --- state, for tests ---------------------------------------------------
  const GusVoice& voice(int n) const { return voices_[size_t(n & 31)]; }
  int active_voices() const { return active_; }
  // Output frames per second with the current active voices (rounded).
  int output_rate() const { return int((kVoiceClock + uint32_t(active_) / 2) / uint32_t(active_)); }
  uint8_t reset_register() const { return reset_; }
  const uint8_t* dram() const { return dram_.data(); }
  uint8_t* dram() { return dram_.data(); }
  // Renders up to the machine's time and hands what is waiting to the host.
  void flush();

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  // A word at base+104h is the low byte there and the high byte at base+105h,
  // taken in one access.
  bool out16(uint16_t port, uint16_t value) override;

 private:
  // The ports the driver writes all the time, each routed to its own routine by the bus.
  static void on_voice_select(void* gus, uint8_t value);
  static void on_register_select(void* gus, uint8_t value);
  static void on_data_low(void* gus, uint8_t value);
  static bool on_data_word(void* gus, uint16_t value);
  static void on_data_high(void* gus, uint8_t value);
  static void on_dram_data(void* gus, uint8_t value);

  // Each register's write, the register number a constant, one routine per register and
  // access: the data port's write is one call through the selected register's entry.
  // A word at base+104h: the whole value of a 16-bit register, the high byte (at base+105h)
  // of an 8-bit one.
  using WordWrite = void (*)(Gus&, uint16_t);
  // The byte at base+105h: a 16-bit register's high byte with the low byte taken before,
  // or an 8-bit register's value.
  using HighWrite = void (*)(Gus&, uint8_t);
  template <uint8_t R>
  static void write_word(Gus& g, uint16_t value);
  template <uint8_t R>
  static void write_high(Gus& g, uint8_t value);
  static const std::array<WordWrite, 256> kWordWrites;
  static const std::array<HighWrite, 256> kHighWrites;
  inline void write_register(uint8_t reg, uint16_t value);
  uint16_t read_register(uint8_t reg);
  static bool is_word_register(uint8_t reg);
  void set_reset(uint8_t value);
  void set_active(uint8_t value);
  void reset_voices();
  uint32_t dram_address() const { return dram_address_ & (kDramSize - 1); }

  // Output clock: frames rendered since clock_start_ at the current rate.
  void restart_clock(Nanos at);
  void render_to(Nanos t);
  // What played before a write played with the old values.
  void catch_up() {
    if (m_.now() != rendered_to_) render_to(m_.now());
  }
  void render(size_t frames);
  void send();
  Nanos chunk() const;
  void arm();
  static void on_tick(void* gus, Nanos when);

  Machine& m_;
  uint16_t base_;
  std::vector<uint8_t> dram_;
  std::array<GusVoice, kVoices> voices_;
  uint8_t voice_select_ = 0;
  uint8_t register_select_ = 0;
  uint8_t data_low_ = 0;
  uint32_t dram_address_ = 0;
  uint8_t reset_ = 0;  // 4Ch: bit 0 run, bit 1 DAC enable, bit 2 master IRQ enable
  int active_ = 14;
  uint8_t active_register_ = 0xCD;
  uint8_t mix_control_ = 0, irq_dma_control_ = 0, dma_control_ = 0, sampling_control_ = 0,
          timer_control_ = 0;

  Nanos clock_start_ = 0;
  uint64_t frames_ = 0;
  // The time the output was last brought up to: the program's writes of one
  // routine all happen at one machine time, and only the first renders.
  Nanos rendered_to_ = ~Nanos(0);
  Scheduler::Id event_ = 0;
  std::vector<int32_t> left_, right_;
  std::vector<uint8_t> pending_;  // rendered frames, 16-bit little-endian, left first
};

}  // namespace pc
