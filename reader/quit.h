// SPDX-License-Identifier: MIT
// The reader's quit actions: the exit button of the contents, the viewer and
// both choosers, Esc on the contents page and in the export chooser. Each one
// leaves the reader's loops at once; the start order, which entered the main
// menu loop, then runs the one shutdown sequence (frame::shut_down). So the
// reader never calls up into the frame.
#pragma once

struct Program;

namespace reader {

struct QuitRequest {};

[[noreturn]] inline void quit(Program&) {
  throw QuitRequest{};
}

}  // namespace reader
