// SPDX-License-Identifier: MIT
#include "archive/stream.h"

#include <algorithm>

#include "base/dos_calls.h"
#include "base/program.h"
#include "dcl/explode.h"

namespace archive {

namespace {

// Runs one compressed stream from the program's own file through the explode routine into a sink.
// The steps share input_handle: opening sets it, seeks and reads use it, and closing puts kFailed
// back. Each step checks it first, so after a failed open the sequence still runs to its end
// without touching DOS through a bad handle.
constexpr uint8_t kSeekFromCurrent = 1;
constexpr uint8_t kSeekFromEnd = 2;

// What the explode routine hands back to our two routines.
struct ExplodeCall {
  Program* p;
  const Sink* sink;
};

std::size_t read_routine(uint8_t* buffer, std::size_t size, void* ctx) {
  auto* call = static_cast<ExplodeCall*>(ctx);
  return read_archive(*call->p, buffer, size);
}

void write_routine(const uint8_t* data, std::size_t size, void* ctx) {
  auto* call = static_cast<ExplodeCall*>(ctx);
  call->sink->write(*call->p, data, size);
}

bool input_open(const Program& p) {
  return p.archive.input_handle != frame::dos::kFailed;
}

void seek_input(Program& p, uint8_t origin, int32_t distance) {
  if (input_open(p)) frame::dos::seek(p.m, p.archive.input_handle, origin, distance);
}

bool open_program_file(Program& p) {
  p.archive.input_handle = frame::dos::open(p.m, kProgramFile, 0);
  return input_open(p);
}

void position_input(Program& p, uint32_t offset) {
  // The seek from the end must come first, since the next one counts from where it lands. With a
  // file of 1,000,000 bytes, block_table[0] at -400,000 and an offset of 5,000, the stream starts
  // at 605,000.
  seek_input(p, kSeekFromEnd, p.issue.block_table[0]);
  seek_input(p, kSeekFromCurrent, int32_t(offset));
}

void position_input(Program& p, uint32_t block_start, uint32_t offset_in_block) {
  seek_input(p, kSeekFromEnd, p.issue.block_table[0]);
  seek_input(p, kSeekFromCurrent, int32_t(block_start));
  seek_input(p, kSeekFromCurrent, int32_t(offset_in_block));
}

void close_input(Program& p) {
  if (!input_open(p)) return;
  frame::dos::close(p.m, p.archive.input_handle);
  // DOS may give a closed handle's number to the next file opened, so a stale value here could
  // reach the wrong file.
  p.archive.input_handle = frame::dos::kFailed;
}

int explode_input(Program& p, const Sink& sink) {
  if (!input_open(p)) return -1;
  ExplodeCall call{&p, &sink};
  return dcl::explode(&read_routine, &write_routine, &call);
}

}  // namespace

std::size_t read_archive(Program& p, uint8_t* buffer, std::size_t size) {
  if (!input_open(p)) return 0;
  return frame::dos::read(p.m, p.archive.input_handle, buffer, size);
}

int read_stream(Program& p, uint32_t offset, const Sink& sink, const StreamSteps& steps) {
  // This step has to precede the explode: the file sinks drop their bytes while output_handle is
  // kFailed.
  if (open_program_file(p) && steps.opened) steps.opened();
  position_input(p, offset);
  if (steps.positioned) steps.positioned();
  const int result = explode_input(p, sink);
  close_input(p);
  return result;
}

void read_cel_stream(Program& p, const data::CelEntry& entry, const Sink& sink) {
  open_program_file(p);
  position_input(p, uint32_t(p.issue.block_table[2]), entry.offset);
  explode_input(p, sink);
  close_input(p);
}

}  // namespace archive
