// SPDX-License-Identifier: MIT
// The VGA card: 1 MB of video memory seen through A0000h-BFFFFh, the
// sequencer, graphics controller, CRT controller, attribute controller, DAC,
// miscellaneous output and input status registers, and the vertical retrace
// that follows the machine's clock. The SVGA chip of the chosen adapter code
// decodes its bank registers into the window's bases.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pc/machine.h"
#include "pc/video/retrace_clock.h"
#include "pc/video/svga_chip.h"
#include "pc/video/video_mode.h"

namespace pc::video {

class Vga : public Device, public PortHandler, public MemoryHandler {
 public:
  static constexpr uint32_t kVideoMemory = kVideoMemoryBytes;
  // An access to the DAC's ports (3C7h-3C9h) on an ISA VGA: an 8-bit I/O
  // cycle of the 8 MHz bus with the wait states the DAC asks for. A whole
  // palette (768 bytes) takes about 0.8 ms, which is what makes fades visible.
  static constexpr Nanos kDacAccess = 1 * kMicro;

  Vga(Machine& m, std::unique_ptr<SvgaChip> chip);
  ~Vga() override;
  const char* name() const override { return "vga"; }

  // --- ports and memory -------------------------------------------------
  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;
  uint8_t read8(uint32_t linear) override;
  void write8(uint32_t linear, uint8_t value) override;
  bool read_block(uint32_t linear, uint8_t* dst, size_t n) override;
  bool write_block(uint32_t linear, const uint8_t* src, size_t n) override;

  // --- state, for the BIOS, the display and tests ------------------------
  SvgaChip& chip() { return *chip_; }
  const SvgaChip& chip() const { return *chip_; }
  Machine& machine() { return m_; }
  std::vector<uint8_t>& vram() { return vram_; }
  const std::vector<uint8_t>& vram() const { return vram_; }
  uint32_t read_bank() const { return chip_->read_base() >> 16; }
  uint32_t write_bank() const { return chip_->write_base() >> 16; }

  const std::array<uint8_t, 768>& dac() const { return dac_; }
  void set_dac_entry(int index, uint8_t r, uint8_t g, uint8_t b);
  uint8_t pel_mask() const { return pel_mask_; }

  uint8_t seq(uint8_t index) const { return seq_[index]; }
  uint8_t gc(uint8_t index) const { return gc_[index]; }
  uint8_t crtc(uint8_t index) const { return crtc_[index]; }
  uint8_t attr(uint8_t index) const { return attr_[index & 0x1F]; }
  uint8_t misc() const { return misc_; }
  // Register writes as the BIOS does them (no trace, the chip's hooks apply).
  void write_seq(uint8_t index, uint8_t value);
  void write_gc(uint8_t index, uint8_t value);
  void write_crtc(uint8_t index, uint8_t value);
  void write_attr(uint8_t index, uint8_t value) { attr_[index & 0x1F] = value; }
  void write_misc(uint8_t value);

  const VideoMode& mode() const { return mode_; }
  // The BIOS has set a mode: restarts the frame timing at that mode's rate.
  void set_mode(const VideoMode& mode);
  // Sequencer clocking mode bit 5 blanks the screen (the BIOS refresh control).
  bool display_on() const { return (seq_[1] & 0x20) == 0; }
  bool in_retrace() const { return clock_.in_retrace(m_.now()); }
  const RetraceClock& retrace_clock() const { return clock_; }

 private:
  uint16_t crtc_index_port() const { return (misc_ & 1) ? 0x3D4 : 0x3B4; }
  uint8_t input_status();
  uint8_t seq_in(uint8_t index);
  uint8_t gc_in(uint8_t index);
  uint8_t crtc_in(uint8_t index);
  // The window: offset of an address inside the mapped range, or -1 when the
  // memory map select of GC 06h does not decode it.
  int32_t window_offset(uint32_t linear) const;
  uint8_t planar_read(uint32_t offset);
  void planar_write(uint32_t offset, uint8_t value);
  void schedule_retrace(uint64_t frame);

  Machine& m_;
  std::unique_ptr<SvgaChip> chip_;
  std::vector<uint8_t> vram_;
  std::array<uint8_t, 256> seq_{};
  std::array<uint8_t, 256> gc_{};
  std::array<uint8_t, 256> crtc_{};
  std::array<uint8_t, 32> attr_{};
  std::array<uint8_t, 4> latch_{};
  uint8_t seq_index_ = 0, gc_index_ = 0, crtc_index_ = 0, attr_index_ = 0;
  bool attr_flip_ = false;  // false: the next write to 3C0h is an index
  uint8_t misc_ = 0x67;
  uint8_t feature_ = 0;

  std::array<uint8_t, 768> dac_{};
  uint8_t dac_write_index_ = 0, dac_read_index_ = 0;
  uint8_t dac_write_step_ = 0, dac_read_step_ = 0;
  std::array<uint8_t, 3> dac_pending_{};
  bool dac_reading_ = false;
  uint8_t pel_mask_ = 0xFF;

  VideoMode mode_ = kMode3;
  RetraceClock clock_;
  Scheduler::Id retrace_event_ = 0;
  int last_status_ = -1;  // the previous value read from input status 1
};

}  // namespace pc::video
