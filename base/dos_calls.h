// SPDX-License-Identifier: MIT
// The DOS services the program calls, as thin wrappers that load the registers
// and issue INT 21h through the machine. File names and buffers pass through
// the program's data segment, as DS:DX would point at them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pc/machine.h"

namespace frame::dos {

constexpr uint16_t kFailed = 0xFFFF;  // a handle that open or create did not give

// INT 21h 3Dh: open; mode 0 read, 1 write, 2 both. Returns the handle, or kFailed.
uint16_t open(pc::Machine& m, std::string_view name, uint8_t mode);
// The attribute the program's files are created with: archive.
constexpr uint16_t kArchiveAttribute = 0x20;
// INT 21h 3Ch: create (truncate) with the attribute in CX. Returns the handle,
// or kFailed.
uint16_t create(pc::Machine& m, std::string_view name, uint16_t attribute);
// INT 21h 41h: deletes a file; false when DOS refused.
bool remove(pc::Machine& m, std::string_view name);
// INT 21h 3Eh
void close(pc::Machine& m, uint16_t handle);
// INT 21h 3Fh: reads up to n bytes into dst (n at most the transfer buffer);
// returns the count read (0 on error or at the end).
size_t read(pc::Machine& m, uint16_t handle, void* dst, size_t n);
// INT 21h 40h: returns the count written (0 on error).
size_t write(pc::Machine& m, uint16_t handle, const void* src, size_t n);
// INT 21h 42h: origin 0 start, 1 current, 2 end. Returns the new position, or -1.
int64_t seek(pc::Machine& m, uint16_t handle, uint8_t origin, int32_t distance);
// INT 21h 09h: text is written with a "$" appended if it has none.
void print(pc::Machine& m, std::string_view text);
// INT 21h 02h
void put_char(pc::Machine& m, uint8_t c);
// INT 21h 0C00h: empties the keyboard buffer.
void flush_keyboard(pc::Machine& m);
// INT 21h 4Ch
[[noreturn]] void exit(pc::Machine& m, uint8_t code);

}  // namespace frame::dos
