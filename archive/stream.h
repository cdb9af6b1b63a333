// SPDX-License-Identifier: MIT
// Block access: positioning the program's own file at a stream of the appended
// archive and decompressing that stream into a sink.
#pragma once
#include <cstddef>
#include <cstdint>

#include "archive/sink.h"
#include "data/issue_data.h"

struct Program;

namespace archive {

// The program's file, opened by this fixed name in the current directory.
inline constexpr char kProgramFile[] = "MP#64.EXE";

// Opens "MP#64.EXE" read-only into the input handle. False when DOS refused; the
// handle then holds kNoHandle and nothing is read, seeked or closed through it.
bool open_program_file(Program& p);
// Seeks the input from the end of the file to the archive start, then forward
// by each offset in turn (one for a stream, two for a CEL image).
void position_input(Program& p, uint32_t offset);
void position_input(Program& p, uint32_t block_start, uint32_t offset_in_block);
// open_program_file, then position_input.
void open_archive_at(Program& p, uint32_t offset);
void open_archive_at(Program& p, uint32_t block_start, uint32_t offset_in_block);
// Closes the input handle if it is open.
void close_input(Program& p);

// The explode routine's read routine: up to `size` bytes from the input handle
// through INT 21h 3Fh; returns what DOS returned (0 at the end, on an error or
// when the program's file is not open).
std::size_t read_archive(Program& p, uint8_t* buffer, std::size_t size);
// Runs the explode from the input's current position into the sink and returns
// its result code. Does nothing and returns -1 when the input is not open.
int explode_input(Program& p, const Sink& sink);

// Every loader's sequence: open_archive_at, explode into the sink, close.
void read_stream(Program& p, uint32_t offset, const Sink& sink);
// The same for a CEL image: block 2's start, then the directory entry's offset.
void read_cel_stream(Program& p, const data::CelEntry& entry, const Sink& sink);

}  // namespace archive
