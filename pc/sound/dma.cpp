// SPDX-License-Identifier: MIT
// Register rules from the Intel 8237A data sheet.
#include "pc/sound/dma.h"

#include <algorithm>
#include <cstring>

namespace pc {

namespace {
constexpr uint16_t kStatusCommand = 0x08;  // read: status, write: command
constexpr uint16_t kRequest = 0x09;
constexpr uint16_t kSingleMask = 0x0A;
constexpr uint16_t kMode = 0x0B;
constexpr uint16_t kClearFlipFlop = 0x0C;
constexpr uint16_t kMasterClear = 0x0D;  // read: temporary register
constexpr uint16_t kClearMasks = 0x0E;
constexpr uint16_t kAllMasks = 0x0F;

constexpr uint8_t kAutoinit = 0x10;
constexpr uint8_t kDecrement = 0x20;
constexpr uint8_t kCascade = 0xC0;
constexpr uint8_t kControllerDisable = 0x04;  // command register bit 2

// The page registers of channels 0-3, as the PC/AT wires them.
constexpr uint16_t kPagePorts[4] = {0x87, 0x83, 0x81, 0x82};
}  // namespace

Dma::Dma(Machine& m) : m_(m) {
  m.io.claim(0x00, 0x10, this);
  for (uint16_t p : kPagePorts) m.io.claim(p, 1, this);
}

int Dma::page_channel(uint16_t port) {
  for (int c = 0; c < kChannels; ++c)
    if (kPagePorts[c] == port) return c;
  return -1;
}

uint8_t* Dma::byte_at(uint32_t physical) {
  // The ISA bus has 24 address lines; above the megabyte there is no memory here.
  if (physical >= Memory::kSize) return nullptr;
  return m_.mem.ram() + physical;
}

bool Dma::ready(int ch) const {
  if (ch < 0 || ch >= kChannels) return false;
  if (command_ & kControllerDisable) return false;
  if ((ch_[ch].mode & 0xC0) == kCascade) return false;
  return !masked(ch);
}

void Dma::terminal_count(int ch) {
  Channel& c = ch_[ch];
  status_ |= uint8_t(1u << ch);
  if (c.mode & kAutoinit) {
    c.address = c.base_address;
    c.count = c.base_count;
  } else {
    mask_ |= uint8_t(1u << ch);  // without autoinit the channel masks itself
  }
}

size_t Dma::block(int ch, size_t most) {
  if (!ready(ch)) return 0;
  const Channel& c = ch_[ch];
  // Up to the terminal count, and up to the address counter's wrap in its page.
  const size_t to_wrap = c.mode & kDecrement ? size_t(c.address) + 1 : 0x10000 - size_t(c.address);
  return std::min({most, size_t(c.count) + 1, to_wrap});
}

void Dma::advance(int ch, size_t k) {
  Channel& c = ch_[ch];
  const bool last = k == size_t(c.count) + 1;
  c.address = uint16_t(c.mode & kDecrement ? c.address - k : c.address + k);
  c.count = uint16_t(c.count - k);
  if (last) terminal_count(ch);
}

// A run of cycles inside one page moves as one copy; the page lies wholly
// below the megabyte or wholly above it.
size_t Dma::read(int ch, uint8_t* dst, size_t n) {
  size_t done = 0;
  while (size_t k = block(ch, n - done)) {
    const Channel& c = ch_[ch];
    const uint8_t* p =
        type(ch) == Type::Read ? byte_at(uint32_t(c.page) << 16 | c.address) : nullptr;
    uint8_t* out = dst + done;
    if (!p) {
      std::fill_n(out, k, uint8_t(0xFF));  // a cycle of another type leaves the data bus floating
    } else if (c.mode & kDecrement) {
      for (size_t i = 0; i < k; ++i) out[i] = *(p - i);
    } else {
      std::memcpy(out, p, k);
    }
    advance(ch, k);
    done += k;
  }
  return done;
}

size_t Dma::write(int ch, const uint8_t* src, size_t n) {
  size_t done = 0;
  while (size_t k = block(ch, n - done)) {
    const Channel& c = ch_[ch];
    uint8_t* p = type(ch) == Type::Write ? byte_at(uint32_t(c.page) << 16 | c.address) : nullptr;
    const uint8_t* in = src + done;
    if (p && (c.mode & kDecrement)) {
      for (size_t i = 0; i < k; ++i) *(p - i) = in[i];
    } else if (p) {
      std::memcpy(p, in, k);
    }
    advance(ch, k);
    done += k;
  }
  return done;
}

uint8_t Dma::in8(uint16_t port) {
  if (int pc = page_channel(port); pc >= 0) return ch_[pc].page;
  if (port < 0x08) {
    const Channel& c = ch_[port >> 1];
    uint16_t v = (port & 1) ? c.count : c.address;
    uint8_t out = high_byte_ ? uint8_t(v >> 8) : uint8_t(v);
    high_byte_ = !high_byte_;
    return out;
  }
  if (port == kStatusCommand) {
    uint8_t s = status_;
    status_ &= 0xF0;  // reading clears the terminal count bits
    return s;
  }
  return 0xFF;
}

void Dma::out8(uint16_t port, uint8_t value) {
  if (int pc = page_channel(port); pc >= 0) {
    ch_[pc].page = value;
    return;
  }
  if (port < 0x08) {
    Channel& c = ch_[port >> 1];
    // A write goes to both the base and the current register.
    uint16_t& base = (port & 1) ? c.base_count : c.base_address;
    uint16_t& current = (port & 1) ? c.count : c.address;
    base = high_byte_ ? uint16_t((base & 0x00FF) | value << 8) : uint16_t((base & 0xFF00) | value);
    current = base;
    high_byte_ = !high_byte_;
    return;
  }
  switch (port) {
    case kStatusCommand: command_ = value; break;
    case kRequest: break;  // software requests serve no device here
    case kSingleMask:
      if (value & 4)
        mask_ |= uint8_t(1u << (value & 3));
      else
        mask_ &= uint8_t(~(1u << (value & 3)));
      break;
    case kMode: ch_[value & 3].mode = value; break;
    case kClearFlipFlop: high_byte_ = false; break;
    case kMasterClear:
      command_ = 0;
      status_ = 0;
      high_byte_ = false;
      mask_ = 0x0F;
      break;
    case kClearMasks: mask_ = 0; break;
    case kAllMasks: mask_ = value & 0x0F; break;
    default: break;
  }
}

}  // namespace pc
