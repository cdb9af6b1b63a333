// SPDX-License-Identifier: MIT
#include "music/sb_output.h"

#include <cstring>

#include "base/program_memory.h"
#include "music/player.h"
#include "music/sb_dsp.h"
#include "music/sb_mixer.h"
#include "music/sb_tables.h"
#include "music/timer_irq.h"

namespace music {

namespace {

// Arming silences the DMA area, resets the DSP and sends the first block; from then on each
// interrupt sends the next. half_offset is the shared state: sb_start_block reads it to pick the
// half to play, then sb_isr flips it so that the player service fills the other one. The player
// drives this through kSbOutput, where stop writes silence and shutdown halts the card.
constexpr uint8_t kSpeakerOn = 0xD1;
constexpr uint8_t kSpeakerOff = 0xD3;
constexpr uint8_t kTimeConstant = 0x40;
constexpr uint8_t kOutput8 = 0x14;
constexpr uint8_t kBlockSize = 0x48;
constexpr uint8_t kHighSpeedOutput8 = 0x91;
constexpr uint8_t kMixerOutput = 0x0E;    // bit 1 stereo, bit 5 output filter off
constexpr uint8_t kDmaSingleRead = 0x48;  // single, increment, no auto-init, memory to card

// The DSP's clock for the time constant, and the blocks: one or two bytes short
// of a half, an even count in stereo so the channels never swap.
constexpr uint32_t kTimeConstantClock = 1014300;
constexpr uint16_t kMonoCount = 0x3FE;
constexpr uint16_t kStereoCount = 0x3FD;

// Registered on first use and kept, a zero segment meaning not yet; the lambda holds p by
// reference, so p must outlive the routine.
pc::FarPtr sb_isr_entry(Program& p) {
  CardState& c = p.music.card;
  if (c.sb_isr_entry.seg == 0) {
    c.sb_isr_entry = p.m.add_routine(
        frame::memory::kCodeSeg, [&p](pc::Regs&) { sb_isr(p); }, "player sb isr");
  }
  return c.sb_isr_entry;
}

void arm(Program& p) {
  clear_output(p);
  sb_start_output(p);
}

void prime(Program& p) {
  build_output_table(p);
  clear_output(p);
}

uint32_t frames_per_call(const Program& p) {
  return p.music.player.stereo ? kMixWords / 2 : kMixWords;
}

}  // namespace

// A PC DMA channel cannot carry past a 64 KB page. An area at 0x1FC00 would cross at 0x20000, so
// the buffer goes to 0x20400, past the boundary.
uint32_t place_dma_buffer(uint32_t area) {
  const bool crosses = ((area & 0xFFFF) + kDmaBufferBytes) > 0x10000;
  return crosses ? area + kDmaAreaBytes - kDmaBufferBytes : area;
}

uint32_t next_half_address(const Program& p) {
  const CardState& c = p.music.card;
  // half_offset names the half by its centre: -512 the lower, +512 the upper.
  const int32_t middle = int32_t(c.dma_buffer + kDmaBufferBytes / 2);
  // The centre less 512 is the half's start: buffer + 0 for -512, buffer + 1024 for +512.
  return uint32_t(middle + c.half_offset - int32_t(kMixWords / 2)) & 0xFFFFF;
}

void clear_output(Program& p) {
  CardState& c = p.music.card;
  std::memset(p.m.mem.ram() + c.dma_area, 0x80, kDmaAreaBytes);
  c.mix_fill = 0;
}

void sb_start_output(Program& p) {
  CardState& c = p.music.card;
  c.half_offset = -512;
  c.mix_fill = 0;
  dsp_reset(p);
  dsp_write(p, kSpeakerOn);
  // Hooked before the first block starts, so its end finds the routine in place.
  install_irq(p, c.sb_irq, sb_isr_entry(p));
  const bool stereo = p.music.player.stereo;
  const uint8_t mixer = mixer_read(p, kMixerOutput);
  mixer_write(p, kMixerOutput, uint8_t((mixer & ~0x22) | 0x20 | (stereo ? 0x02 : 0)));
  const uint32_t quotient = kTimeConstantClock / kMixRate;
  dsp_write(p, kTimeConstant);
  // Stereo sends two bytes a frame, so halving the divisor doubles the byte rate and keeps the
  // frame rate.
  dsp_write(p, uint8_t(256 - (stereo ? quotient / 2 : quotient)));
  sb_start_block(p);
}

void sb_stop_output(Program& p) {
  dsp_reset(p);
  dsp_write(p, kSpeakerOff);
  remove_irq(p);
}

void sb_start_block(Program& p) {
  const CardState& c = p.music.card;
  const bool stereo = p.music.player.stereo;
  const uint16_t count = stereo ? kStereoCount : kMonoCount;
  const uint8_t channel = c.sb_dma & 3;
  // The DMA channel must be ready before the DSP command below starts requesting bytes.
  program_dma(p, channel, next_half_address(p), count, uint8_t(kDmaSingleRead + channel));
  if (stereo) {
    dsp_write(p, kBlockSize);
    dsp_write(p, uint8_t(count));
    dsp_write(p, uint8_t(count >> 8));
    dsp_write(p, kHighSpeedOutput8);
  } else {
    dsp_write(p, kOutput8);
    dsp_write(p, uint8_t(count));
    dsp_write(p, uint8_t(count >> 8));
  }
}

void sb_isr(Program& p) {
  CardState& c = p.music.card;
  // Reading the status port acknowledges the card's interrupt; without it the card would keep its
  // request raised.
  p.m.inb(uint16_t(c.sb_port + kDspReadStatus));
  send_eoi(p, c.installed_irq);
  sb_start_block(p);
  // Flipped only after the block has started, so the service below mixes into the half that is not
  // playing.
  c.half_offset = -c.half_offset;
  if (p.music.player.playing) player_service(p);
}

const CardOutput kSbOutput{
    .arm = arm,
    .prepare_samples = nullptr,
    .start_timer = nullptr,
    .prime = prime,
    .frames_per_call = frames_per_call,
    .mix = sb_mix,
    .finish_call = sb_finish_half,
    .tempo_changed = nullptr,
    .global_volume_changed = build_output_table,
    .stop = clear_output,
    .shutdown = sb_stop_output,
};

}  // namespace music
