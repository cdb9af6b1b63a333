// SPDX-License-Identifier: MIT
#include "archive/file_sinks.h"

#include "frame/dos_calls.h"
#include "frame/program.h"

namespace archive {

void write_file_sink(Program& p, const uint8_t* data, std::size_t size) {
  if (size == 0 || p.archive.output_handle == kNoHandle) return;
  frame::dos::write(p.m, p.archive.output_handle, data, size);
}

void write_dotted_file_sink(Program& p, const uint8_t* data, std::size_t size) {
  write_file_sink(p, data, size);
  frame::dos::put_char(p.m, '.');
}

}  // namespace archive
