// SPDX-License-Identifier: MIT
// The sinks that write a stream to the output handle (the exports).
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/sink.h"

namespace archive {

// INT 21h 40h of the call's bytes to the output handle; the result is not examined.
void write_file_sink(Program& p, const uint8_t* data, std::size_t size);
// As write_file_sink, then one "." on the console (INT 21h 02h) per call, the
// final remainder included; a call of 0 bytes does nothing and prints nothing.
void write_dotted_file_sink(Program& p, const uint8_t* data, std::size_t size);

inline constexpr Sink kFileSink{"write_file_sink", &write_file_sink};
inline constexpr Sink kDottedFileSink{"write_dotted_file_sink", &write_dotted_file_sink};

}  // namespace archive
