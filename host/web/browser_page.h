// SPDX-License-Identifier: MIT
// The page around the reader, as the host sees it: the canvas, the sound
// output, the queue of input events, the browser's storage, and the one way
// back to the browser's event loop (sleep). The JavaScript half is page.js.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/web/canvas_frame.h"

namespace host::web::page {

struct InputEvent {
  enum class Kind : int {
    None = 0,
    KeyDown = 1,
    PointerMove = 2,
    PointerDown = 3,
    PointerUp = 4,
    Blur = 5
  };
  Kind kind = Kind::None;
  // Keys: KeyboardEvent.code and .key, the modifiers (bit 0 Shift, 1 Ctrl,
  // 2 Alt, 3 AltGr, 4 Num Lock).
  std::string code, key;
  int modifiers = 0;
  // Pointer: the position in the canvas's CSS pixels, the canvas's CSS size,
  // the button (0 left, 2 right).
  int x = 0, y = 0, width = 0, height = 0, button = 0;
};

// Draws the frame into the canvas (the canvas takes the frame's size).
void show(const CanvasFrame& frame);
// Hands interleaved stereo frames at `rate` to the sound output.
void play(const float* frames, size_t count, int rate);
// The next browser input event, oldest first; false when none is waiting.
bool next_input(InputEvent& event);
bool input_waiting();
// Gives the browser its turn for about `ms` milliseconds (0: just a turn);
// an input event ends the sleep early. The program's stack is kept (Asyncify).
void sleep(double ms);
// The file `name` of `dir` changed: the page stores it and offers it for download.
void keep_file(const std::string& dir, const std::string& name);
// Counters for the page's status line and its tests.
void report(double presented, double retraces, double audio_frames, double sleeps);
// The program ended with this exit code.
void ended(int code);

}  // namespace host::web::page
