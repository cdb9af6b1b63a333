// SPDX-License-Identifier: MIT
// The keyboard BIOS (INT 16h functions 00h and 01h) and its type-ahead buffer.
// The buffer is the BIOS's own: 16 word slots of (scan code, character) in the
// BIOS data area at 0040:001Eh with head and tail pointers at 001Ah/001Ch, a
// ring that holds at most 15 keys (one slot stays empty to tell full from empty).
#pragma once
#include <cstdint>
#include <optional>

#include "pc/machine.h"

namespace pc {

class KeyboardBios : public Device {
 public:
  explicit KeyboardBios(Machine& m);
  const char* name() const override { return "keyboard-bios"; }

  // A key the host delivers: false when the buffer is full (a PC beeps and drops it).
  bool push_key(uint8_t scan, uint8_t ch);
  bool push_key(uint16_t code) { return push_key(uint8_t(code >> 8), uint8_t(code)); }
  // The next key as (scan << 8) | character, without removing it.
  std::optional<uint16_t> peek() const;
  // Removes and returns the next key.
  std::optional<uint16_t> pop();
  // Blocks until a key is there (the clock moves on), then removes it.
  uint16_t wait_key();
  // Empties the buffer (DOS function 0Ch does this).
  void flush();
  int count() const;

 private:
  struct Ring {
    uint16_t start, end, head, tail;
  };
  Ring ring() const;
  void service(Regs& r);

  Machine& m_;
};

}  // namespace pc
