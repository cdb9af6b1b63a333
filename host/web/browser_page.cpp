// SPDX-License-Identifier: MIT
#include "host/web/browser_page.h"

#include <emscripten.h>

// Each call lands in the object page.js puts at Module.mp64.

// clang-format off
EM_JS(void, mp64_js_show, (const uint8_t* rgba, int width, int height), {
  Module.mp64.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// slice copies the samples, so the caller may clear or refill its buffer as soon as the call
// returns. The address is in bytes, and >> 2 makes it an index of 4-byte floats; count is in
// frames of two floats.
EM_JS(void, mp64_js_play, (const float* frames, int count, int rate), {
  Module.mp64.play(HEAPF32.slice(frames >> 2, (frames >> 2) + count * 2), rate);
});
EM_JS(int, mp64_js_input_waiting, (), { return Module.mp64.inputWaiting(); });
// The six numbers are written in the order next_input reads them back, so both sides must change
// together. "| 0" makes each a whole number: 12.7 becomes 12, a missing field 0. The strings are
// cut to fit their buffers, closing zero included. With no event the buffers stay as they were.
EM_JS(int, mp64_js_next_input, (int32_t* numbers, char* code, int code_cap, char* key, int key_cap), {
  const e = Module.mp64.nextInput();
  if (!e) return 0;
  HEAP32[(numbers >> 2) + 0] = e.modifiers | 0;
  HEAP32[(numbers >> 2) + 1] = e.x | 0;
  HEAP32[(numbers >> 2) + 2] = e.y | 0;
  HEAP32[(numbers >> 2) + 3] = e.width | 0;
  HEAP32[(numbers >> 2) + 4] = e.height | 0;
  HEAP32[(numbers >> 2) + 5] = e.button | 0;
  stringToUTF8(e.code || "", code, code_cap);
  stringToUTF8(e.key || "", key, key_cap);
  return e.kind;
});
// The C++ caller stands still until the promise settles, while the browser's event loop goes on
// running.
EM_ASYNC_JS(void, mp64_js_sleep, (double ms), { await Module.mp64.sleep(ms); });
EM_JS(void, mp64_js_keep_file, (const char* dir, const char* name), {
  Module.mp64.keepFile(UTF8ToString(dir), UTF8ToString(name));
});
EM_JS(void, mp64_js_report, (double presented, double retraces, double audio, double sleeps), {
  Module.mp64.report({presented: presented, retraces: retraces, audioFrames: audio, sleeps: sleeps});
});
EM_JS(void, mp64_js_ended, (int code), { Module.mp64.ended(code); });
// clang-format on

namespace host::web::page {

void show(const CanvasFrame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return;
  // The page gets a view of rgba itself, not a copy, so it shows this frame only until the vector
  // is next changed.
  mp64_js_show(frame.rgba.data(), frame.width, frame.height);
}

void play(const float* frames, size_t count, int rate) {
  if (count > 0) mp64_js_play(frames, int(count), rate);
}

bool input_waiting() {
  return mp64_js_input_waiting() != 0;
}

bool next_input(InputEvent& e) {
  int32_t numbers[6] = {};
  char code[64] = {};
  char key[64] = {};
  const int kind = mp64_js_next_input(numbers, code, sizeof code, key, sizeof key);
  // The kind arrives from JavaScript as a bare number, so anything outside 1 to 5 is refused
  // before the cast and e keeps its old contents. Blur has to stay the highest kind, or a later
  // one would be refused here.
  if (kind <= 0 || kind > int(InputEvent::Kind::Blur)) return false;
  e.kind = InputEvent::Kind(kind);
  e.modifiers = numbers[0];
  e.x = numbers[1];
  e.y = numbers[2];
  e.width = numbers[3];
  e.height = numbers[4];
  e.button = numbers[5];
  e.code = code;
  e.key = key;
  return true;
}

void sleep(double ms) {
  mp64_js_sleep(ms);
}

void keep_file(const std::string& dir, const std::string& name) {
  mp64_js_keep_file(dir.c_str(), name.c_str());
}

void report(double presented, double retraces, double audio_frames, double sleeps) {
  mp64_js_report(presented, retraces, audio_frames, sleeps);
}

void ended(int code) {
  mp64_js_ended(code);
}

}  // namespace host::web::page
