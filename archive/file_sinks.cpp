// SPDX-License-Identifier: MIT
#include "archive/file_sinks.h"

#include "base/dos_calls.h"
#include "base/program.h"

namespace archive {

void write_file_sink(Program& p, const uint8_t* data, std::size_t size) {
  if (size == 0 || p.archive.output_handle == frame::dos::kFailed) return;
  // The answer is not acted on here; a short write (a full disk) is noted so
  // that a module file cut short can be taken away again.
  if (frame::dos::write(p.m, p.archive.output_handle, data, size) < size)
    p.archive.output_short = true;
}

void write_dotted_file_sink(Program& p, const uint8_t* data, std::size_t size) {
  // A call of 0 bytes (the end of a stream whose length is a multiple of
  // 4,096) does nothing, as in every sink: no dot either.
  if (size == 0) return;
  write_file_sink(p, data, size);
  frame::dos::put_char(p.m, '.');
}

}  // namespace archive
