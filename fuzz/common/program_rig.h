// SPDX-License-Identifier: MIT
// What the program's fuzz targets share: a standard PC with the program in one
// adapter's 640 x 480 x 256 mode, and the cutting of a fuzz input into the
// calls a sink receives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/program.h"
#include "data/issue_data.h"
#include "pc/machine.h"
#include "pc/video/vga.h"

namespace fuzz {

struct ProgramRig {
  // Adapter code 0 to 22; the mode is entered as a start from the configuration does.
  ProgramRig(int adapter_code, const data::IssueData& issue, const std::string& dos_dir = ".");
  std::unique_ptr<pc::Machine> m;
  std::unique_ptr<Program> p;
  pc::video::Vga* vga = nullptr;
};

// Reads the head of a fuzz input: one byte of call-size codes count, then the
// codes. Each code is a call's size: 0 to 127 bytes, or (code - 128) x 64.
struct CallSizes {
  std::vector<std::size_t> sizes;  // never empty
};
CallSizes take_call_sizes(const uint8_t*& data, std::size_t& size);

// Hands `data` to `sink` in calls of the sizes in turn (0-byte calls included),
// the last call bringing what is left.
void feed_in_calls(Program& p, void (*sink)(Program&, const uint8_t*, std::size_t),
                   const CallSizes& calls, const uint8_t* data, std::size_t size);

// Traps when video memory from `from` on no longer holds the fill byte.
void fill_vram_from(pc::video::Vga& vga, uint32_t from, uint8_t value);
void expect_vram_from(const pc::video::Vga& vga, uint32_t from, uint8_t value);

}  // namespace fuzz
