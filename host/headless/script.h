// SPDX-License-Identifier: MIT
// The headless run's script: one command a line, "#" starts a comment.
//   wait N | wait Nms | wait Ns     N frames of 1/60 s, milliseconds, seconds
//   key NAME                       press and release a key (pc/keyboard/key_names.h)
//   text "STRING"                  type the characters, one each 1/60 s
//   mouse X Y                      move to the program's (halved) position X, Y
//   down left|right, up left|right
//   click left|right [X Y]         (move,) press, hold 50 ms, release
//   shot FILE.png                  the picture shown now
//   quit                           switch the machine off (exit code 0)
// Parsing expands text and click into the steps they are made of.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pc/mouse/mouse_driver.h"
#include "pc/scheduler.h"

namespace host {

struct ScriptStep {
  enum class Kind { Wait, Key, Mouse, Down, Up, Shot, Quit };
  Kind kind = Kind::Wait;
  int line = 0;            // the script line it comes from
  pc::Nanos duration = 0;  // Wait
  uint16_t key = 0;        // Key: (scan << 8) | character
  int x = 0, y = 0;        // Mouse: the program's coordinates
  pc::MouseButton button = pc::kLeftButton;
  std::string path;  // Shot
};

constexpr size_t kMaxScriptLine = 4096;         // bytes of one line, its end not counted
constexpr size_t kMaxScriptSize = 1024 * 1024;  // bytes of a script file
constexpr size_t kMaxScriptSteps = 1 << 18;     // steps it expands to (text types one a byte)

constexpr pc::Nanos kFrame = pc::kSecond / 60;     // one "wait 1"; also the typing pace
constexpr pc::Nanos kClickHold = 50 * pc::kMilli;  // a click holds the button this long

// The steps of a script, or nullopt with "line N: what is wrong" in `error`
// (a line longer than kMaxScriptLine is wrong; words are shown escaped), or
// "the script is larger than ..." for a text over kMaxScriptSize.
std::optional<std::vector<ScriptStep>> parse_script(const std::string& text, std::string& error);

}  // namespace host
