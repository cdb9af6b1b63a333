// SPDX-License-Identifier: MIT
// Block access: positioning the program's own file at a stream of the appended
// archive and decompressing that stream into a sink.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

#include "archive/sink.h"
#include "data/issue_data.h"

struct Program;

namespace archive {

// The program's file, opened by this fixed name in the current directory.
inline constexpr char kProgramFile[] = "MP#64.EXE";

// The explode routine's read routine: up to `size` bytes from the input handle
// through INT 21h 3Fh; returns what DOS returned (0 at the end, on an error or
// when the program's file is not open).
std::size_t read_archive(Program& p, uint8_t* buffer, std::size_t size);

// A loader's own steps inside its stream's sequence, each run at once where it
// stands: `opened` right after the program's file opened (only when it did),
// `positioned` after the seeks, before the explode (also when the file did not
// open). The export creates its target in `opened`; the picture loader clears
// the frame and the setup enters its mode in `positioned`.
struct StreamSteps {
  using Step = std::function<void()>;
  Step opened;
  Step positioned;
};

// Every loader's and export's sequence: open the program's file, position it at
// the stream, explode into the sink, close; with the loader's steps between.
// Returns the explode's result code, -1 when the file did not open.
int read_stream(Program& p, uint32_t offset, const Sink& sink, const StreamSteps& steps = {});
// The same for a CEL image: block 2's start, then the directory entry's offset.
void read_cel_stream(Program& p, const data::CelEntry& entry, const Sink& sink);

}  // namespace archive
