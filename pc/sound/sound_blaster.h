// SPDX-License-Identifier: MIT
// The Sound Blaster family's DSP and mixer (base+4 mixer index, +5 mixer data,
// +6 reset, +0Ah read data, +0Ch write command / write status, +0Eh read
// status). 8-bit single-cycle DMA output and input, the time constant, the
// speaker switch, the forced interrupt. What the DAC plays goes to the host in
// the card's own format as the DMA delivers it.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "pc/host.h"
#include "pc/io_bus.h"
#include "pc/machine.h"
#include "pc/sound/isa_clock.h"

namespace pc {

class Dma;

enum class SbModel { Sb, SbPro, Sb16 };

class SoundBlaster : public Device, public PortHandler {
 public:
  SoundBlaster(Machine& m, Dma& dma, SbModel model, uint16_t port, int irq, int dma_channel);
  ~SoundBlaster() override;
  const char* name() const override { return "sound blaster"; }

  // DSP version, major in the high byte: 0201h, 0302h or 0405h.
  uint16_t version() const;
  SbModel model() const { return model_; }
  uint8_t time_constant() const { return time_constant_; }
  bool speaker_on() const { return speaker_; }
  // The SB Pro's stereo switch, mixer register 0Eh bit 1 (the SB16 keeps it too).
  bool stereo() const;
  bool transferring() const { return xfer_.active; }
  bool irq_pending() const { return irq_pending_; }
  // When the current (or last) block's first byte period began, and when the
  // last finished block ended: the gap between them is the program's restart.
  Nanos block_start() const { return block_start_; }
  Nanos last_block_end() const { return last_block_end_; }
  uint8_t mixer_register(uint8_t index) const { return mixer_[index]; }

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

 private:
  struct Transfer {
    bool active = false;
    bool input = false;       // 24h: ADC to memory
    bool high_speed = false;  // 91h: the DSP takes no commands until the block ends
    bool stalled = false;     // the DMA channel stopped answering
    uint32_t length = 0;      // bytes in the block
    uint32_t done = 0;        // bytes moved so far
    Nanos start = 0;          // when the block's first byte period began
    Nanos period = 0;         // one byte, from the time constant
    AudioFormat format;
    Scheduler::Id event = 0;
  };

  void reset_dsp();
  void write_command(uint8_t value);
  void run_command();
  void start_transfer(uint32_t length, bool input, bool high_speed);
  void step_transfer(Nanos when);
  static void on_step(void* sb, Nanos when);
  void stop_transfer();
  void raise_irq();
  uint8_t read_mixer() const;
  void write_mixer(uint8_t value);
  void reset_mixer();
  bool in_reset_wait(Nanos t);
  // High-speed mode takes no commands until the block's end on the card's clock.
  bool high_speed_busy(Nanos t) const {
    return xfer_.high_speed && t < xfer_.start + Nanos(xfer_.length) * xfer_.period;
  }

  Machine& m_;
  Dma& dma_;
  SbModel model_;
  uint16_t base_;
  int irq_, dma_channel_;
  IsaClock bus_;

  // DSP
  bool reset_high_ = false;
  bool reset_answer_pending_ = false;
  Nanos reset_ready_at_ = 0;
  Nanos busy_until_ = 0;
  std::deque<uint8_t> output_;  // bytes for the program at base+0Ah
  uint8_t last_read_ = 0xAA;
  uint8_t command_ = 0;
  int params_needed_ = 0;
  uint8_t params_[2] = {};
  int params_got_ = 0;
  uint8_t time_constant_ = 0;
  uint16_t block_size_ = 0x7FF;  // 48h: length - 1 for the high-speed commands
  bool speaker_ = false;
  bool irq_pending_ = false;
  Transfer xfer_;
  Nanos block_start_ = 0, last_block_end_ = 0;
  std::vector<uint8_t> scratch_;

  // Mixer
  uint8_t mixer_index_ = 0;
  uint8_t mixer_[256] = {};
};

}  // namespace pc
