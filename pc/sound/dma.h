// SPDX-License-Identifier: MIT
// The 8237 DMA controller of the PC's first four channels (ports 00h-0Fh and the
// page registers 87h, 83h, 81h, 82h). Devices ask for bytes one request at a
// time; the controller moves them between the device and physical memory.
#pragma once
#include <cstddef>
#include <cstdint>

#include "pc/io_bus.h"
#include "pc/machine.h"

namespace pc {

class Dma : public Device, public PortHandler {
 public:
  static constexpr int kChannels = 4;

  // Transfer type, mode register bits 2-3.
  enum class Type : uint8_t { Verify = 0, Write = 1, Read = 2, Illegal = 3 };

  explicit Dma(Machine& m);
  const char* name() const override { return "dma"; }

  // A device's requests on channel ch, one byte each: memory to device (the
  // channel's type is Read). Returns how many bytes the controller served
  // before the channel stopped answering (masked, or stopped at terminal count).
  size_t read(int ch, uint8_t* dst, size_t n);
  // Device to memory (the channel's type is Write).
  size_t write(int ch, const uint8_t* src, size_t n);
  // True when a request on the channel would be served now.
  bool ready(int ch) const;

  // --- state, for devices and tests ---------------------------------------
  bool masked(int ch) const { return (mask_ >> ch) & 1; }
  uint8_t mode(int ch) const { return ch_[ch].mode; }
  Type type(int ch) const { return Type((ch_[ch].mode >> 2) & 3); }
  // The physical address of the next byte: page register and current address.
  uint32_t next_address(int ch) const { return uint32_t(ch_[ch].page) << 16 | ch_[ch].address; }
  uint16_t count(int ch) const { return ch_[ch].count; }
  bool reached_terminal_count(int ch) const { return (status_ >> ch) & 1; }

  uint8_t in8(uint16_t port) override;
  void out8(uint16_t port, uint8_t value) override;

 private:
  struct Channel {
    uint16_t base_address = 0, address = 0;
    uint16_t base_count = 0, count = 0;
    uint8_t page = 0;
    uint8_t mode = 0;
  };
  // Cycles the channel can run from now as one block (at most `most`): none
  // when it would not answer, else up to its terminal count and no further than
  // the address counter's wrap. The address counter is 16 bits: it wraps inside
  // the page and never carries into the page register.
  size_t block(int ch, size_t most);
  // The counters after k cycles of such a block; the terminal count when it was the last.
  void advance(int ch, size_t k);
  void terminal_count(int ch);
  uint8_t* byte_at(uint32_t physical);
  static int page_channel(uint16_t port);

  Machine& m_;
  Channel ch_[kChannels];
  uint8_t mask_ = 0x0F;  // all channels masked after power-up
  uint8_t status_ = 0;   // terminal count bits 0-3
  uint8_t command_ = 0;
  bool high_byte_ = false;  // the byte pointer flip-flop
};

}  // namespace pc
