// SPDX-License-Identifier: MIT
// A sink: the write routine of the explode contract, the one place a stream's
// decompressed bytes go.
//
// The explode routine calls the sink with 4,096 bytes each time its output
// window is full and once at the end with the remainder, which is 0 bytes when
// the stream's length is a multiple of 4,096. The bytes are valid only during
// the call; the sink must take all of them and must do nothing for 0 bytes.
//
// A sink carries no context of its own: its position lives in its owner's
// program-wide state (TextSinkState in ArchiveState, the PCX, CEL and planar
// sink states in DisplayState), which the loader sets before `read_stream` and
// reads after it. To add a sink, write a function of the `SinkFn` shape and a
// `constexpr Sink` naming it beside the others (archive/video_sinks.h):
//
//   void write_pcx_sink(Program& p, const uint8_t* data, std::size_t size);
//   inline constexpr Sink kPcxSink{"write_pcx_sink", &display::write_pcx_sink};
//
//   p.display.pcx = {};                           // the loader prepares the state
//   archive::read_stream(p, offset, kPcxSink);    // open, position, explode, close
//
// When the program's file cannot be opened the sink is never called: its state
// stays as the loader prepared it, as after an empty stream.
#pragma once
#include <cstddef>
#include <cstdint>

struct Program;

namespace archive {

using SinkFn = void (*)(Program& p, const uint8_t* data, std::size_t size);

struct Sink {
  const char* name;  // the routine's name, for messages
  SinkFn write;
};

}  // namespace archive
